/*
 * Keeps the parameter's latest normalised value in an atomic that the listener updates on any
 * thread, and draws the big LED only while that value is lit.
 */
#include "editor/displays/led_big_parameter.h"

#include "editor/displays/led_painter.h"
#include "editor/resources/editor_resources.h"

LedBigParameter::LedBigParameter(juce::RangedAudioParameter& shown)
    : value(shown.getValue()),
      image(EditorResources::bigLed()),
      parameter(shown)
{
    setInterceptsMouseClicks(false, false);
    // Registered after value is seeded from the current value, so the first paint already shows
    // the parameter's state.
    parameter.addListener(this);
}

LedBigParameter::~LedBigParameter()
{
    parameter.removeListener(this);
}

void LedBigParameter::setColour(juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void LedBigParameter::parameterValueChanged(int, float newValue)
{
    // Through the parameter's own range and back, so a stepped parameter shows the step it is on.
    value.store(parameter.convertTo0to1(parameter.convertFrom0to1(newValue)), std::memory_order_relaxed);
    repaintTimer.post();
}

void LedBigParameter::paint(juce::Graphics& g)
{
    if (isLit())
        LedPainter::paint(g, getWidth(), getHeight(), image, juce::Colour(colour));
}
