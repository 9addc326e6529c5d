#include "editor/controls/custom_slider.h"

CustomSlider::CustomSlider(CustomAudioProcessor& processor, const juce::String& parameterId, bool isVertical)
    : CustomParameterSlider(isVertical ? juce::Slider::LinearBarVertical : juce::Slider::LinearBar, processor,
                            parameterId),
      vertical(isVertical)
{
}

void CustomSlider::sliderValueChanged(juce::Slider*)
{
    const double value = static_cast<float>(slider.getValue());
    const double p = slider.valueToProportionOfLength(value);
    const auto b = slider.getBounds();
    const int tw = thumb.getWidth();
    const int th = thumb.getHeight();
    int x = 0;
    int y = 0;
    if (vertical) {
        x = b.getWidth() / 2 + b.getX() - tw / 2;
        // The scale beside a vertical slider marks the travel between the margins, so the thumb's
        // centre is placed on that travel directly rather than by the inset length proportion.
        const double q = slider.travelProportionOf(value);
        y = static_cast<int>((b.getHeight() - 2 * margin) * (1.0 - q) + (margin + b.getY()) - th * 0.5);
    } else {
        x = static_cast<int>((b.getWidth() - 2 * margin) * p + (b.getX() + margin) - tw * 0.5);
        y = b.getHeight() / 2 + b.getY() - th / 2;
    }
    thumb.setBounds(x, y, tw, th);
}
