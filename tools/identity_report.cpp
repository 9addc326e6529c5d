/*
 * Writes a plain-text report of what a host can read from a loaded plug-in: description fields,
 * channel totals, each bus, MIDI and editor flags, programs, latency, tail length and each
 * parameter. writeIdentityReport writes these in a fixed order. It hands buses to writeBuses,
 * inputs first and then outputs, and parameters to writeParameter by index.
 */
#include "tools/identity_report.h"

namespace {
const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

// A four-character code when the id is made of printable characters, else hexadecimal.
juce::String describeId(int id)
{
    juce::String chars;
    // Reads the id's bytes from the highest to the lowest, so the characters come out in that
    // order.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = (char)((id >> shift) & 0xff);
        // A single byte outside 0x20 to 0x7e, such as a top byte of 0x01, makes the whole id
        // hexadecimal.
        if (c < 0x20 || c > 0x7e)
            return "0x" + juce::String::toHexString(id);
        chars += juce::String::charToString((juce::juce_wchar)(unsigned char)c);
    }
    return chars;
}

void writeBuses(juce::AudioProcessor& processor, bool isInput, juce::OutputStream& out)
{
    const juce::String kind = isInput ? "input" : "output";
    const int count = processor.getBusCount(isInput);
    out << kind << " buses: " << count << "\n";
    for (int i = 0; i < count; ++i) {
        // Indexes run below getBusCount for the same direction, the range getBus is asked for.
        auto* bus = processor.getBus(isInput, i);
        out << kind << " bus " << i << ": \"" << bus->getName() << "\" " << bus->getNumberOfChannels() << " channels ("
            << bus->getCurrentLayout().getDescription() << ")" << (bus->isEnabled() ? "" : " disabled") << "\n";
    }
}

void writeParameter(juce::AudioProcessorParameter& parameter, int index, juce::OutputStream& out)
{
    juce::String id;
    // Only hosted parameters give an id; any other parameter is printed with an empty id.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(&parameter))
        id = hosted->getParameterID();

    const auto defaultValue = parameter.getDefaultValue();
    // The range is shown as the texts at normalised 0 and 1. The default appears both as its
    // normalised value to six decimals and as its text.
    out << "parameter " << index << ": id \"" << id << "\" name \"" << parameter.getName(256) << "\""
        << " label \"" << parameter.getLabel() << "\""
        << " range \"" << parameter.getText(0.0f, 256) << "\" to \"" << parameter.getText(1.0f, 256) << "\""
        << " default " << juce::String(defaultValue, 6) << " \"" << parameter.getText(defaultValue, 256) << "\""
        << " steps " << parameter.getNumSteps() << " automatable " << yesNo(parameter.isAutomatable()) << "\n";

    const auto texts = parameter.getAllValueStrings();
    // A second line only when the parameter lists value strings.
    if (!texts.isEmpty())
        out << "parameter " << index << " texts: \"" << texts.joinIntoString("\", \"") << "\"\n";
}
} // namespace

void writeIdentityReport(const LoadedPlugin& plugin, juce::OutputStream& out)
{
    // The loaded plugin must hold an instance, since it is dereferenced without a check.
    const auto& d = plugin.description;
    auto& processor = *plugin.instance;

    // The id is the normalised one: a VST3 class id is laid out in a different byte order on
    // Windows, so a hash of its raw bytes would make the same plug-in look different there.
    out << "format: " << d.pluginFormatName << "\n"
        << "name: " << d.name << "\n"
        << "vendor: " << d.manufacturerName << "\n"
        << "version: " << d.version << "\n"
        << "category: " << d.category << "\n"
        << "instrument: " << yesNo(d.isInstrument) << "\n"
        << "id: " << describeId(d.uniqueId) << "\n"
        << "processor name: " << processor.getName() << "\n"
        << "inputs: " << processor.getTotalNumInputChannels() << "\n"
        << "outputs: " << processor.getTotalNumOutputChannels() << "\n";
    writeBuses(processor, true, out);
    writeBuses(processor, false, out);
    out << "midi input: " << yesNo(processor.acceptsMidi()) << "\n"
        << "midi output: " << yesNo(processor.producesMidi()) << "\n"
        << "editor: " << yesNo(processor.hasEditor()) << "\n"
        << "programs: " << processor.getNumPrograms() << "\n"
        << "latency: " << processor.getLatencySamples() << "\n"
        << "tail seconds: " << processor.getTailLengthSeconds() << "\n";

    const auto& parameters = processor.getParameters();
    out << "parameters: " << parameters.size() << "\n";
    for (int i = 0; i < parameters.size(); ++i)
        writeParameter(*parameters[i], i, out);
}
