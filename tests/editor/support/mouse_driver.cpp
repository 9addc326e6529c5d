#include "tests/editor/support/mouse_driver.h"

#include "tests/editor/support/message_pump.h"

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

} // namespace tromvelix::test
