#include "tools/state_report.h"

#include <cstring>

namespace {
// The bytes the plug-in itself wrote, out of the host's wrapping.
juce::MemoryBlock pluginStateBytes(const LoadedPlugin& plugin, const juce::MemoryBlock& hostState)
{
    if (plugin.description.pluginFormatName != "VST3")
        return hostState;

    const auto wrapper = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    const auto* component = wrapper != nullptr ? wrapper->getChildByName("IComponent") : nullptr;
    juce::MemoryBlock bytes;
    if (component == nullptr || !bytes.fromBase64Encoding(component->getAllSubText()))
        return {};
    return bytes;
}

// The root element of the XML text found in `bytes`, read up to the end of its opening tag only:
// binary data of the format layer may follow the text, and nothing past the root's attributes is
// needed here.
std::unique_ptr<juce::XmlElement> rootElementIn(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto size = bytes.getSize();
    const juce::String declaration("<?xml");
    for (size_t start = 0; start + (size_t)declaration.length() <= size; ++start) {
        if (std::memcmp(data + start, declaration.toRawUTF8(), (size_t)declaration.length()) != 0)
            continue;
        // The declaration's '>' first, then the root's: values we write escape '>' as "&gt;".
        int closings = 0;
        for (size_t end = start; end < size; ++end) {
            if (data[end] == 0)
                break;
            if (data[end] == '>' && ++closings == 2) {
                const auto text = juce::String::fromUTF8(data + start, (int)(end + 1 - start));
                return juce::XmlDocument(text).getDocumentElement(true);
            }
        }
        break;
    }
    return nullptr;
}
} // namespace

void writeParameterValues(juce::AudioPluginInstance& plugin, const juce::String& prefix, juce::OutputStream& out)
{
    const auto& parameters = plugin.getParameters();
    for (int index = 0; index < parameters.size(); ++index) {
        auto& parameter = *parameters[index];
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(&parameter))
            id = hosted->getParameterID();
        const auto value = parameter.getValue();
        out << prefix << "parameter " << index << ": id \"" << id << "\" name \"" << parameter.getName(256)
            << "\" value " << juce::String(value, 9) << " \"" << parameter.getText(value, 256) << "\"\n";
    }
}

void writeSavedKit(const LoadedPlugin& plugin, const juce::MemoryBlock& hostState, juce::OutputStream& out)
{
    const auto root = rootElementIn(pluginStateBytes(plugin, hostState));
    if (root == nullptr || !root->hasAttribute("provider") || !root->hasAttribute("kit")) {
        out << "state kit: none\n";
        return;
    }
    out << "state kit: provider \"" << root->getStringAttribute("provider") << "\" kit \""
        << root->getStringAttribute("kit") << "\"\n";
}
