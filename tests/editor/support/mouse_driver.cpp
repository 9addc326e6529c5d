#include "tests/editor/support/mouse_driver.h"

#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/window_system.h"

namespace tromvelix::test {

juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                              int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                            numberOfClicks, false);
}

MouseDriver::MouseDriver(juce::Component& component) : shown(component)
{
    shown.addToDesktop(0);
    shown.setVisible(true);
    peer = shown.getPeer();
    pumpPendingMessages();
}

MouseDriver::~MouseDriver()
{
    send({-1000.0f, -1000.0f}, {});
    shown.removeFromDesktop();
    pumpPendingMessages();
}

void MouseDriver::send(juce::Point<float> position, juce::ModifierKeys buttons)
{
    if (peer == nullptr)
        return;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
    pumpPendingMessages();
}

void MouseDriver::moveTo(juce::Point<float> position)
{
    send(position, {});
}

void MouseDriver::press(juce::Point<float> position)
{
    send(position, {});
    send(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
}

void MouseDriver::dragTo(juce::Point<float> position)
{
    send(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
}

void MouseDriver::release(juce::Point<float> position)
{
    send(position, {});
}

void MouseDriver::click(juce::Point<float> position)
{
    press(position);
    release(position);
}

bool MouseDriver::waitUntilSettled(const std::vector<juce::Rectangle<int>>& painted)
{
    if (peer == nullptr || !pumpMessagesUntil([this] { return windowIsViewable(*peer); }))
        return false;
    // The server sent its exposure of the whole window when it showed it, before it answered that
    // the window is viewable, and it passes events on in order. A pixel that the test has the
    // server expose next (one not exposed before) is painted at or after that exposure: once a
    // paint holds nothing but that pixel, the exposure and everything asked for before it have been
    // painted. A paint that holds more took the pixel along with something else, so another pixel
    // goes after it.
    for (int marker = 0; marker < shown.getWidth(); ++marker) {
        const juce::Rectangle<int> pixel(marker, 0, 1, 1);
        const auto before = painted.size();
        exposeWindowArea(*peer, pixel);
        std::size_t covering = 0;
        const auto paintedOver = [&] {
            for (covering = before; covering < painted.size(); ++covering)
                if (painted[covering].contains(pixel))
                    return true;
            return false;
        };
        if (!pumpMessagesUntil(paintedOver))
            return false;
        if (painted[covering] == pixel)
            return true;
    }
    return false;
}

} // namespace tromvelix::test
