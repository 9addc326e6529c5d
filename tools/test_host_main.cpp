// Command-line host for the plug-in binaries, for tests and for looking at a build by hand.
//
//   tromvelix_test_host identity <plugin>
//   tromvelix_test_host render <plugin> --wav <out.wav> --midi <out.txt> [--script <file>]
//                       [--rate <hz>] [--block-size <samples>] [--blocks <count>] [--state <file>]
//                       [--offline]
//   tromvelix_test_host save-state <plugin> <file> [--set <parameter>=<value> ...] [--print-parameters]
//   tromvelix_test_host restore-state <plugin> <file> [--set <parameter>=<value> ...] [--print-parameters]
//   tromvelix_test_host show-editor <plugin> [--seconds <n>] [--close-when <file>] [--state <file>]
//   tromvelix_test_host screenshot <plugin> --out <file.png> [--width <w>] [--height <h>]
//                       [--theme dark|bright] [--seconds <s>]
//   tromvelix_test_host stress <plugin>
//
// <plugin> is a ".vst3" bundle or a VST 2.4 shared library. Exit status 0 on success, 1 on a
// failure (reason on standard error), 2 on a usage error.
//
// render plays as a live host does unless --offline tells the plug-in it renders offline (a
// bounce), before it is prepared.
//
// The state commands set the named parameters (id, name or index, as in a render script) to their
// normalised values first: save-state before it saves, restore-state before it restores, as a
// host does with a project's automation. --print-parameters then writes every parameter's value
// (restore-state: before and after the restore) and the kit the state names; see state_report.h.

#include "tools/editor_session.h"
#include "platform/capture/window_capture.h"
#include "tools/editor_screenshot.h"
#include "tools/host_stress.h"
#include "tools/identity_report.h"
#include "tools/offline_render.h"
#include "tools/parameter_lookup.h"
#include "tools/plugin_loader.h"
#include "tools/render_script.h"
#include "tools/state_report.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace {
// Prints the command summary and returns exit status 2, the usage-error code.
int usage()
{
    std::cerr
        << "usage: tromvelix_test_host identity <plugin>\n"
           "       tromvelix_test_host render <plugin> --wav <file> --midi <file> [--script <file>]\n"
           "                           [--rate <hz>] [--block-size <n>] [--blocks <n>] [--state <file>]\n"
           "                           [--offline]\n"
           "       tromvelix_test_host save-state <plugin> <file> [--set <parameter>=<value> ...] "
           "[--print-parameters]\n"
           "       tromvelix_test_host restore-state <plugin> <file> [--set <parameter>=<value> ...] "
           "[--print-parameters]\n"
           "       tromvelix_test_host show-editor <plugin> [--seconds <n>] [--close-when <file>] [--state <file>]\n"
           "       tromvelix_test_host screenshot <plugin> --out <file.png> [--width <w>] [--height <h>]\n"
           "                           [--theme dark|bright] [--seconds <s>]\n"
           "       tromvelix_test_host stress <plugin>\n";
    return 2;
}

// Prints the reason to standard error and returns exit status 1, the failure code.
int failure(const juce::String& message)
{
    std::cerr << "error: " << message << "\n";
    return 1;
}

juce::File fileArgument(const juce::String& text)
{
    // A relative path resolves against the working directory; an absolute path is taken as it
    // stands.
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

bool readState(const juce::File& file, juce::MemoryBlock& state)
{
    // Returns false for a missing path or a directory, as well as for a read error.
    return file.existsAsFile() && file.loadFileAsData(state);
}

// Lets the report writers, which take a juce::OutputStream, print straight to standard output. It
// cannot seek, and its position is just the count of bytes written so far.
struct StandardOutput : juce::OutputStream {
    void flush() override { std::cout.flush(); }
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return written; }
    bool write(const void* data, size_t numBytes) override
    {
        std::cout.write(static_cast<const char*>(data), (std::streamsize)numBytes);
        written += (juce::int64)numBytes;
        return true;
    }
    juce::int64 written = 0;
};

int runIdentity(const juce::File& pluginFile)
{
    juce::String error;
    // Identity is read at a fixed 44100 Hz with 512-sample blocks, the same fixed setup the state
    // and editor commands use.
    auto plugin = loadPlugin(pluginFile, 44100.0, 512, error);
    if (plugin.instance == nullptr)
        return failure(error);
    StandardOutput out;
    writeIdentityReport(plugin, out);
    out.flush();
    return 0;
}

int runRender(const juce::File& pluginFile, const juce::StringArray& options)
{
    RenderSettings settings;
    juce::File wavFile, midiFile, scriptFile, stateFile;

    // Options come as name-value pairs. "--offline" has no value, so it steps i back by one and
    // the loop moves on by one: for "--offline --wav a.wav", i goes 0, then 1.
    for (int i = 0; i < options.size(); i += 2) {
        const auto& name = options[i];
        if (name == "--offline") {
            settings.offline = true;
            --i; // a flag without a value
            continue;
        }
        // A name with no value after it is a usage error.
        if (i + 1 >= options.size())
            return usage();
        const auto& value = options[i + 1];
        if (name == "--wav")
            wavFile = fileArgument(value);
        else if (name == "--midi")
            midiFile = fileArgument(value);
        else if (name == "--script")
            scriptFile = fileArgument(value);
        else if (name == "--state")
            stateFile = fileArgument(value);
        else if (name == "--rate")
            settings.sampleRate = value.getDoubleValue();
        else if (name == "--block-size")
            settings.blockSize = value.getIntValue();
        else if (name == "--blocks")
            settings.numBlocks = value.getIntValue();
        else
            return usage();
    }
    // Both output files are required, along with a rate from 1000 to 768000 Hz, a block size from
    // 1 to 65536 and at least one block. A non-numeric value reads as 0, so it fails here too.
    if (wavFile == juce::File() || midiFile == juce::File() || settings.sampleRate < 1000.0 ||
        settings.sampleRate > 768000.0 || settings.blockSize < 1 || settings.blockSize > 65536 ||
        settings.numBlocks < 1)
        return usage();

    RenderScript script;
    juce::String error;
    // The script is read and checked before the plug-in loads, so a bad script fails without a
    // load. With no script, the render runs with the transport stopped and no steps.
    if (scriptFile != juce::File()) {
        if (!scriptFile.existsAsFile())
            return failure("no such script: " + scriptFile.getFullPathName());
        if (!parseRenderScript(scriptFile.loadFileAsString(), script, error))
            return failure(scriptFile.getFileName() + ", " + error);
    }

    // The plug-in is created at the render's own rate and block size, not at the fixed values the
    // other commands use.
    auto plugin = loadPlugin(pluginFile, settings.sampleRate, settings.blockSize, error);
    if (plugin.instance == nullptr)
        return failure(error);

    // A saved state is restored after loading and before renderOffline prepares the plug-in.
    if (stateFile != juce::File()) {
        juce::MemoryBlock state;
        if (!readState(stateFile, state))
            return failure("cannot read " + stateFile.getFullPathName());
        plugin.instance->setStateInformation(state.getData(), (int)state.getSize());
    }

    RenderResult result;
    if (!renderOffline(*plugin.instance, script, settings, wavFile, midiFile, result, error))
        return failure(error);

    // The peak prints with nine decimals, so two renders can be compared exactly as text.
    std::cout << "rendered frames: " << result.frames << "\n"
              << "channels: " << result.channels << "\n"
              << "peak: " << juce::String(result.peak, 9) << "\n"
              << "midi events: " << result.midiEvents << "\n";
    return 0;
}

// parameters and values are parallel arrays: entry i of each belongs to the same --set option.
struct StateOptions {
    juce::StringArray parameters; // id, name or index
    juce::Array<float> values;    // normalised
    bool printParameters = false;
};

// "--set <parameter>=<value>" pairs and "--print-parameters"; false on anything else, on a value
// that is not a number from 0 to 1 or on a parameter the plug-in does not have (checked later).
bool parseStateOptions(const juce::StringArray& options, StateOptions& parsed)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options[i] == "--print-parameters") {
            parsed.printParameters = true;
            continue;
        }
        if (options[i] != "--set" || i + 1 >= options.size())
            return false;
        const auto& setting = options[++i];
        // The last '=' splits the key from the value, so a key may itself hold '=': "a=b=0.5" sets
        // "a=b" to 0.5.
        const int equals = setting.lastIndexOfChar('=');
        const auto key = setting.substring(0, equals);
        const auto number = setting.substring(equals + 1).trim();
        // equals is -1 when there is no '=' and 0 when the key is empty; both cases are refused.
        if (equals <= 0 || number.isEmpty() || !number.containsOnly("0123456789.eE+-"))
            return false;
        const auto value = number.getDoubleValue();
        // The test is written as a negation so that a NaN value is refused too.
        if (!(value >= 0.0 && value <= 1.0))
            return false;
        parsed.parameters.add(key);
        parsed.values.add((float)value);
    }
    return true;
}

bool applySettings(juce::AudioPluginInstance& plugin, const StateOptions& options, juce::String& error)
{
    // Every key is resolved before any value is set, so an unknown key leaves the plug-in
    // untouched.
    juce::Array<juce::AudioProcessorParameter*> targets;
    for (const auto& key : options.parameters) {
        auto* parameter = findParameter(plugin, key);
        if (parameter == nullptr) {
            error = "no parameter '" + key + "'";
            return false;
        }
        targets.add(parameter);
    }
    // Values are set in command-line order, so a key given twice ends with its last value.
    for (int i = 0; i < targets.size(); ++i)
        targets[i]->setValueNotifyingHost(options.values[i]);
    return true;
}

int runSaveState(const juce::File& pluginFile, const juce::File& stateFile, const juce::StringArray& arguments)
{
    StateOptions options;
    if (!parseStateOptions(arguments, options))
        return usage();

    juce::String error;
    auto plugin = loadPlugin(pluginFile, 44100.0, 512, error);
    if (plugin.instance == nullptr)
        return failure(error);
    if (!applySettings(*plugin.instance, options, error))
        return failure(error);

    juce::MemoryBlock state;
    // The state is taken after the settings are applied, so the file holds them.
    plugin.instance->getStateInformation(state);
    if (!stateFile.replaceWithData(state.getData(), state.getSize()))
        return failure("cannot write " + stateFile.getFullPathName());
    std::cout << "saved state bytes: " << state.getSize() << "\n";

    // The values printed are the ones the saved state was taken from.
    if (options.printParameters) {
        StandardOutput out;
        writeParameterValues(*plugin.instance, {}, out);
        writeSavedKit(plugin, state, out);
        out.flush();
    }
    return 0;
}

int runRestoreState(const juce::File& pluginFile, const juce::File& stateFile, const juce::StringArray& arguments)
{
    StateOptions options;
    if (!parseStateOptions(arguments, options))
        return usage();

    juce::MemoryBlock saved;
    // The state file is read before the plug-in loads, so a missing file fails without a load.
    if (!readState(stateFile, saved))
        return failure("cannot read " + stateFile.getFullPathName());

    juce::String error;
    auto plugin = loadPlugin(pluginFile, 44100.0, 512, error);
    if (plugin.instance == nullptr)
        return failure(error);
    if (!applySettings(*plugin.instance, options, error))
        return failure(error);

    StandardOutput out;
    if (options.printParameters)
        writeParameterValues(*plugin.instance, "before restore: ", out);

    plugin.instance->setStateInformation(saved.getData(), (int)saved.getSize());
    juce::MemoryBlock after;
    // Taking the state again straight after the restore and comparing it byte for byte shows
    // whether the plug-in writes back exactly what it was given.
    plugin.instance->getStateInformation(after);

    // These two lines print whether or not --print-parameters was given.
    out << "restored state bytes: " << (juce::int64)saved.getSize() << "\n"
        << "state after restore: " << (after == saved ? "identical" : "different") << "\n";
    if (options.printParameters) {
        writeParameterValues(*plugin.instance, {}, out);
        writeSavedKit(plugin, after, out);
    }
    out.flush();
    return 0;
}

// Opens the editor in a window for a script to drive; see editor_session.h.
int runShowEditor(const juce::File& pluginFile, const juce::StringArray& options)
{
    double seconds = 60.0;
    juce::File closeRequest, stateFile;
    // Options come only in pairs. The loop stops before a trailing lone option, and the odd-count
    // check below then refuses it: "--seconds 5 --state" gives the usage error.
    for (int i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == "--seconds")
            seconds = options[i + 1].getDoubleValue();
        else if (options[i] == "--close-when")
            closeRequest = fileArgument(options[i + 1]);
        else if (options[i] == "--state")
            stateFile = fileArgument(options[i + 1]);
        else
            return usage();
    }
    if (options.size() % 2 != 0)
        return usage();

    juce::String error;
    auto plugin = loadPlugin(pluginFile, 44100.0, 512, error);
    if (plugin.instance == nullptr)
        return failure(error);
    // seconds is passed on without a range check. The false return is reported as a plug-in
    // without an editor.
    if (!runEditorSession(*plugin.instance, seconds, closeRequest, stateFile))
        return failure("the plug-in has no editor");
    return 0;
}

int runScreenshot(const juce::File& pluginFile, const juce::StringArray& options)
{
    ScreenshotSettings settings;
    // Options come only in pairs. A theme other than dark or bright falls through to the usage
    // error, like any unknown name.
    for (int i = 0; i < options.size(); i += 2) {
        const auto& name = options[i];
        if (i + 1 >= options.size())
            return usage();
        const auto& value = options[i + 1];
        if (name == "--out")
            settings.output = fileArgument(value);
        else if (name == "--width")
            settings.width = value.getIntValue();
        else if (name == "--height")
            settings.height = value.getIntValue();
        else if (name == "--seconds")
            settings.seconds = value.getDoubleValue();
        else if (name == "--theme" && (value == "dark" || value == "bright"))
            settings.bright = value == "bright";
        else
            return usage();
    }
    // Requires an output file, sizes from 1 to 8192 pixels and 0 to 600 seconds. The negated form
    // of the seconds check also refuses NaN.
    if (settings.output == juce::File() || settings.width < 1 || settings.height < 1 || settings.width > 8192 ||
        settings.height > 8192 || !(settings.seconds >= 0.0 && settings.seconds <= 600.0))
        return usage();

    juce::String error;
    ScreenshotReport report;
    // Takes the plug-in path rather than a loaded instance, unlike the other commands.
    if (!takeEditorScreenshot(pluginFile, settings, report, error))
        return failure(error);
    std::cout << "screenshot: " << settings.output.getFullPathName() << " (" << settings.width << " x "
              << settings.height << ")\n"
              << "blocks played: " << report.blocksPlayed << "\n"
              << "fader swept: " << (report.faderSwept ? "yes" : "no") << "\n";
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    // args leaves out the program name, so args[0] is the command and args[1] the plug-in.
    for (int i = 1; i < argc; ++i)
        args.add(juce::CharPointer_UTF8(argv[i]));
    // Every command needs at least a command word and a plug-in.
    if (args.size() < 2)
        return usage();

    // Before the framework connects to the window system.
    if (args[0] == "screenshot" || args[0] == "show-editor")
        prepareWindowSystemForCapture();

    // Plug-in wrappers expect a message manager on the thread that creates them.
    juce::ScopedJuceInitialiser_GUI framework;

    const auto command = args[0];
    // The plug-in path resolves like every other file argument, against the working directory.
    const auto pluginFile = fileArgument(args[1]);

    // identity and stress take nothing after the plug-in; extra arguments lead to the usage error.
    if (command == "identity" && args.size() == 2)
        return runIdentity(pluginFile);
    if (command == "render")
        return runRender(pluginFile, juce::StringArray(args.begin() + 2, args.size() - 2));
    // args[2] is the state file, and everything after it is passed on as options.
    if ((command == "save-state" || command == "restore-state") && args.size() >= 3) {
        const juce::StringArray options(args.begin() + 3, args.size() - 3);
        return command == "save-state" ? runSaveState(pluginFile, fileArgument(args[2]), options)
                                       : runRestoreState(pluginFile, fileArgument(args[2]), options);
    }
    if (command == "show-editor")
        return runShowEditor(pluginFile, juce::StringArray(args.begin() + 2, args.size() - 2));
    if (command == "screenshot")
        return runScreenshot(pluginFile, juce::StringArray(args.begin() + 2, args.size() - 2));
    if (command == "stress" && args.size() == 2) {
        juce::String error;
        if (!runHostStress(pluginFile, std::cout, error))
            return failure(error);
        // std::endl flushes, so the pass line is written out before the process exits.
        std::cout << "stress: passed" << std::endl;
        return 0;
    }
    // Unknown commands end here, as do identity and stress with extra arguments and the state
    // commands without a file.
    return usage();
}
