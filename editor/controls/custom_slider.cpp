#include "editor/controls/custom_slider.h"

CustomSlider::CustomSlider(CustomAudioProcessor& processor, const juce::String& parameterId, bool isVertical)
    : CustomParameterSlider(isVertical ? juce::Slider::LinearBarVertical : juce::Slider::LinearBar, processor,
                            parameterId),
      vertical(isVertical)
{
}

void CustomSlider::sliderValueChanged(juce::Slider*)
{
    const double p = slider.valueToProportionOfLength(static_cast<float>(slider.getValue()));
    const auto b = slider.getBounds();
    const int tw = thumb.getWidth();
    const int th = thumb.getHeight();
    int x = 0;
    int y = 0;
    if (vertical) {
        x = b.getWidth() / 2 + b.getX() - tw / 2;
        y = static_cast<int>((b.getHeight() - 2 * margin) * (1.0 - p) + (margin + b.getY()) - th * 0.5);
    } else {
        x = static_cast<int>((b.getWidth() - 2 * margin) * p + (b.getX() + margin) - tw * 0.5);
        y = b.getHeight() / 2 + b.getY() - th / 2;
    }
    thumb.setBounds(x, y, tw, th);
}
