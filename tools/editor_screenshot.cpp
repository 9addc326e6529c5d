#include "tools/editor_screenshot.h"
#include "tools/parameter_lookup.h"

#include "platform/capture/window_capture.h"
#include "platform/host/process_home.h"
#include "platform/shell_folders.h"
#include "tools/plugin_loader.h"
#include "tools/script_play_head.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <cmath>
#include <thread>

namespace juce {
// The framework's own step of its dispatch loop (not in a public header).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
// One fader sweep up and down.
constexpr double sweepSeconds = 1.2;
// How long the window system may take to show the window before the screenshot gives up: a
// busy machine can put it off for seconds.
constexpr double windowPatienceMs = 30000.0;

// Gives the plug-in a settings file with the run's theme and size. The file lies in a home folder
// of the run's own, so the user's settings are never written, not even for a moment. Where the
// platform cannot move one process's home folder (Windows), the user's file is replaced for the
// run and put back afterwards.
class SettingsFileForRun {
public:
    SettingsFileForRun(const ScreenshotSettings& settings)
    {
        std::error_code ignored;
        const juce::File temporary(juce::String(std::filesystem::temp_directory_path(ignored).string()));
        home = temporary.getNonexistentChildFile("tromvelix-screenshot-home", {}, false);
        if (home.createDirectory() && moveProcessHomeFolder(home))
            movedHome = true;
        else
            home.deleteRecursively();

        file = getShellFolder(ShellFolder::userApplicationData)
                   .getChildFile("Glorvantide")
                   .getChildFile("Tromvelix")
                   .getChildFile("settings.xml");
        if (!movedHome)
            hadFile = file.existsAsFile() && file.loadFileAsData(previous);

        juce::XmlElement xml("SETTINGS");
        xml.setAttribute("theme", settings.bright ? 1 : 0);
        xml.setAttribute("windowWidth", settings.width);
        xml.setAttribute("windowHeight", settings.height);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(xml.toString());
    }

    ~SettingsFileForRun()
    {
        if (movedHome) {
            restoreProcessHomeFolder();
            home.deleteRecursively();
        } else if (hadFile)
            file.replaceWithData(previous.getData(), previous.getSize());
        else
            file.deleteFile();
    }

private:
    juce::File home, file;
    bool movedHome = false;
    juce::MemoryBlock previous;
    bool hadFile = false;
};

// Runs the message loop until `done` holds, calling `onTick` between rounds.
void runMessagesUntil(const std::function<bool()>& done, const std::function<void()>& onTick)
{
    for (;;) {
        while (juce::dispatchNextMessageOnSystemQueue(true)) {
        }
        if (done())
            return;
        onTick();
        juce::Thread::sleep(2);
    }
}

// A window shows the panel when it holds more than a handful of colours.
bool showsSomething(const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight() && colours.size() < 64; y += 7)
        for (int x = 0; x < image.getWidth() && colours.size() < 64; x += 7)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return colours.size() >= 64;
}
} // namespace

bool takeEditorScreenshot(const juce::File& pluginFile, const ScreenshotSettings& settings, ScreenshotReport& report,
                          juce::String& error)
{
    SettingsFileForRun settingsFile(settings);

    auto plugin = loadPlugin(pluginFile, sampleRate, blockSize, error);
    if (plugin.instance == nullptr)
        return false;
    auto& instance = *plugin.instance;

    ScriptPlayHead playHead(sampleRate);
    playHead.setPlaying(true);
    instance.setPlayHead(&playHead);
    instance.prepareToPlay(sampleRate, blockSize);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(
            std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (!stop) {
            buffer.clear();
            midi.clear();
            instance.processBlock(buffer, midi);
            playHead.advance(blockSize);
            ++blocks;
            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                juce::Thread::sleep((int)wait);
        }
    });

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditorIfNeeded());
    juce::Image image;
    if (editor == nullptr) {
        error = "the plug-in has no editor";
    } else {
        juce::Component window;
        window.setOpaque(true);
        window.addAndMakeVisible(*editor);
        editor->setTopLeftPosition(0, 0);
        editor->setSize(settings.width, settings.height);
        window.setSize(settings.width, settings.height);
        window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setTopLeftPosition(0, 0);
        window.setVisible(true);

        auto* fader = findParameter(instance, "Fader");
        report.faderSwept = fader != nullptr;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto elapsedMs = [start] { return juce::Time::getMillisecondCounterHiRes() - start; };
        const auto sweep = [fader, &elapsedMs] {
            if (fader == nullptr)
                return;
            const double phase = std::fmod(elapsedMs() / 1000.0 / sweepSeconds, 1.0);
            fader->setValueNotifyingHost((float)(phase < 0.5 ? phase * 2.0 : 2.0 - phase * 2.0));
        };
        runMessagesUntil([&] { return elapsedMs() >= settings.seconds * 1000.0; }, sweep);

        // The window system shows the window and has it painted when it gets to it, which a busy
        // machine can put off past the time asked for; so the picture is the first one that shows
        // the panel, the sweep going on meanwhile.
        const auto givingUpMs = elapsedMs() + windowPatienceMs;
        if (auto* peer = window.getPeer())
            runMessagesUntil(
                [&] {
                    image = captureWindow(*peer);
                    return (image.isValid() && showsSomething(image)) || elapsedMs() >= givingUpMs;
                },
                sweep);

        if (editor->getWidth() != settings.width || editor->getHeight() != settings.height)
            error =
                "the editor opened at " + juce::String(editor->getWidth()) + " x " + juce::String(editor->getHeight());
        else if (!image.isValid())
            error = "the window could not be read back";
        else if (!showsSomething(image))
            error = "the window shows nothing";

        window.removeChildComponent(editor.get());
        instance.editorBeingDeleted(editor.get());
        editor.reset();
        window.removeFromDesktop();
    }

    stop = true;
    audio.join();
    report.blocksPlayed = blocks.load();
    instance.releaseResources();
    plugin.instance.reset();

    if (!error.isEmpty())
        return false;
    settings.output.getParentDirectory().createDirectory();
    settings.output.deleteFile();
    juce::FileOutputStream stream(settings.output);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream)) {
        error = "cannot write " + settings.output.getFullPathName();
        return false;
    }
    return true;
}
