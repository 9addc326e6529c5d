#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace tromvelix::test {

// A mouse event at a position on a component, for calling its mouse handlers directly (no window
// needed): the main mouse source, no pressure or tilt, the press at the same place and time.
juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position,
                              juce::ModifierKeys modifiers = {}, int numberOfClicks = 1);

// Shows a component in a real desktop window (an X server is needed: the window tests run under
// xvfb-run) and drives the framework's main mouse through the window's peer, so that enter, exit,
// drag and release reach components exactly as a user's mouse would. Positions are in the shown
// component's coordinates; the window goes away with the driver.
class MouseDriver {
public:
    explicit MouseDriver(juce::Component& component);
    ~MouseDriver();

    void moveTo(juce::Point<float> position);
    void press(juce::Point<float> position);
    void dragTo(juce::Point<float> position);
    void release(juce::Point<float> position);
    // Press and release at one place.
    void click(juce::Point<float> position);

    // Waits until the window is shown, exposed and painted, with nothing that showing it asked for
    // still to be painted: what is painted after it comes from the component alone. `painted` is
    // where the shown component records the clip of each of its paints. False when that did not
    // happen within the patience.
    [[nodiscard]] bool waitUntilSettled(const std::vector<juce::Rectangle<int>>& painted);

private:
    void send(juce::Point<float> position, juce::ModifierKeys buttons);

    juce::Component& shown;
    juce::ComponentPeer* peer = nullptr;
};

} // namespace tromvelix::test
