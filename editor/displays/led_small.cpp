#include "editor/displays/led_small.h"

#include <algorithm>
#include <cmath>

#include "editor/displays/led_painter.h"
#include "editor/resources/editor_resources.h"

namespace {
// At or below this brightness the LED is dark.
constexpr float darkBelow = 0.01f;
} // namespace

LedSmall::LedSmall() : image(EditorResources::smallLed())
{
    setInterceptsMouseClicks(false, false);
}

void LedSmall::flash()
{
    brightness = 1.0f;
    repaint();
    flashEndsAt = juce::Time::getMillisecondCounterHiRes() + flashMs;
    stopTimer();
    startTimer(flashMs);
}

void LedSmall::timerCallback()
{
    // The framework's timers may fire early when started between two of their ticks; a flash
    // still lasts its full time after the last flash.
    const auto remaining = flashEndsAt - juce::Time::getMillisecondCounterHiRes();
    if (remaining >= 1.0) {
        startTimer(static_cast<int>(std::ceil(remaining)));
        return;
    }
    brightness = 0.0f;
    repaint();
    stopTimer();
}

void LedSmall::setBrightness(double level)
{
    // Clamped before it is narrowed: a huge or non-numeric level from the patch must not reach a
    // float or an integer conversion unchecked.
    const auto shownBefore = drawnAlpha();
    brightness = level > 0.0 ? static_cast<float>(std::min(level, 1.0)) : 0.0f;
    // Levels arrive with every block of the patch; an LED that looks the same is not redrawn.
    if (drawnAlpha() != shownBefore)
        repaint();
}

juce::uint8 LedSmall::drawnAlpha() const
{
    if (brightness <= darkBelow)
        return 0;
    if (brightness >= 1.0f)
        return 0xff;
    return static_cast<juce::uint8>(juce::roundToInt(brightness * 255.0f));
}

void LedSmall::setColour(juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void LedSmall::paint(juce::Graphics& g)
{
    if (const auto alpha = drawnAlpha(); alpha > 0)
        LedPainter::paint(g, getWidth(), getHeight(), image, juce::Colour(colour), alpha);
}
