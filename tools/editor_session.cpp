/*
 * Shows a loaded plug-in's editor in a window with a native title bar and dispatches messages one
 * at a time until the close button, a close-request file or the deadline ends the loop. The window
 * and its editor are torn down inside an inner scope before the plug-in's state is read and
 * written out.
 */
#include "tools/editor_session.h"

namespace juce {
// The framework's own one-message step of its dispatch loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {
class EditorWindow : public juce::DocumentWindow {
public:
    explicit EditorWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow(editorWindowTitle, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        // The window takes the editor as owned content, so the editor goes when that content is
        // cleared or the window is destroyed.
        setContentOwned(editor, true);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }

    void closeButtonPressed() override { closed = true; }

    bool closed = false;
};
} // namespace

bool runEditorSession(juce::AudioPluginInstance& plugin, double seconds, const juce::File& closeRequest,
                      const juce::File& stateFile)
{
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
        return false;

    {
        EditorWindow window(editor);
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (!window.closed && juce::Time::getMillisecondCounterHiRes() < end &&
               !(closeRequest != juce::File() && closeRequest.exists())) {
            // Sleeps only when no message was waiting, so a full queue drains at once while an
            // idle loop does not spin.
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(5);
        }
        // Deletes the editor while the window still exists, before the state is saved.
        window.clearContentComponent();
    }

    if (stateFile != juce::File()) {
        juce::MemoryBlock state;
        plugin.getStateInformation(state);
        stateFile.replaceWithData(state.getData(), state.getSize());
    }
    return true;
}
