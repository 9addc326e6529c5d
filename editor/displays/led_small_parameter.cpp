/*
 * Lights this LED only while the parameter's value, converted to its units, equals the LED's
 * index. The attachment's callback sets the flag and posts a deferred repaint, and paint draws the
 * tinted LED image only when lit.
 */
#include "editor/displays/led_small_parameter.h"

#include <cmath>

#include "editor/displays/led_painter.h"
#include "editor/resources/editor_resources.h"

LedSmallParameter::LedSmallParameter(juce::RangedAudioParameter& parameter, int choiceIndex)
    : index(choiceIndex),
      image(EditorResources::smallLed()),
      attachment(
          parameter, [this](float valueInUnits) { valueChanged(valueInUnits); }, nullptr)
{
    setInterceptsMouseClicks(false, false);
    const float current = parameter.convertFrom0to1(parameter.getValue());
    // The starting value is truncated, so 2.7 lights index 2, and a non-finite value lights no
    // LED.
    lit = std::isfinite(current) && std::trunc(current) == static_cast<float>(index);
}

void LedSmallParameter::setColour(juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void LedSmallParameter::valueChanged(float valueInUnits)
{
    lit = valueInUnits == static_cast<float>(index);
    repaintTimer.post();
}

void LedSmallParameter::paint(juce::Graphics& g)
{
    if (lit)
        LedPainter::paint(g, getWidth(), getHeight(), image, juce::Colour(colour));
}
