#include "editor/controls/custom_image_slider.h"

#include <algorithm>
#include <cmath>

CustomImageSlider::CustomImageSlider()
{
    setInterceptsMouseClicks(false, false);
}

void CustomImageSlider::setAngle(float degrees)
{
    angle = degrees;
    repaint();
}

void CustomImageSlider::setImage(const juce::Image& newImage)
{
    image = newImage;
}

void CustomImageSlider::setImages(const std::vector<juce::Image>& newImages)
{
    images = newImages;
    useImageSet = true;
}

CustomImageSlider::CrossFade CustomImageSlider::crossFadeFor(float degrees, std::size_t count)
{
    const float step = 360.0f / static_cast<float>(count);
    const float b = degrees + 180.0f;
    // Truncated toward zero; angles below -180 - step give a negative index, which counts as past
    // the end (the last image), and -1 pairs the last image with the first.
    const float index = std::trunc(b / step);
    const auto n = static_cast<float>(count);

    CrossFade fade;
    fade.first = (index >= 0.0f && index < n) ? static_cast<std::size_t>(index) : count - 1;
    if (index == -1.0f)
        fade.second = 0;
    else if (index >= 0.0f && index + 1.0f < n)
        fade.second = static_cast<std::size_t>(index) + 1;
    else
        fade.second = fade.first;
    fade.secondOpacity = std::clamp((b - index * step) / step, 0.0f, 1.0f);
    return fade;
}

void CustomImageSlider::paint(juce::Graphics& g)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    const auto stretch = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit);

    if (!useImageSet) {
        if (image.isValid() && !g.getClipBounds().isEmpty())
            g.drawImage(image, area, stretch);
        return;
    }

    // A non-finite angle has no place in the set; nothing is better than an arbitrary image.
    if (images.empty() || !std::isfinite(angle))
        return;

    const auto fade = crossFadeFor(angle, images.size());
    if (images[fade.first].isValid())
        g.drawImage(images[fade.first], area, stretch);
    g.setOpacity(fade.secondOpacity);
    if (images[fade.second].isValid())
        g.drawImage(images[fade.second], area, stretch);
}
