/*
 * Builds both parts from one parameter id, tags them for layout lookup and listens to the slider,
 * so the thumb follows each value change. Every setter here ends by calling sliderValueChanged,
 * which a subclass overrides to place the thumb, so the thumb is re-placed after each change of
 * bounds, thumb size or inset.
 */
#include "editor/controls/custom_parameter_slider.h"

CustomParameterSlider::CustomParameterSlider(juce::Slider::SliderStyle style, CustomAudioProcessor& processor,
                                             const juce::String& parameterId)
    : slider(style, processor, parameterId)
{
    // Named after the parameter, so the window's layout can be looked up by what a control drives.
    slider.setComponentID("slider " + parameterId);
    thumb.setComponentID("thumb " + parameterId);
    // Removed again in the destructor, before the slider member itself is destroyed.
    slider.addListener(this);
}

CustomParameterSlider::~CustomParameterSlider()
{
    slider.removeListener(this);
}

void CustomParameterSlider::addToParent(juce::Component& parent)
{
    parent.addAndMakeVisible(slider);
    parent.addAndMakeVisible(thumb);
    // Keeps the thumb in front of any sibling the parent adds later.
    thumb.setAlwaysOnTop(true);
    // Places the thumb at once for the value the attachment has already given the slider.
    sliderValueChanged(&slider);
}

void CustomParameterSlider::setBounds(int x, int y, int width, int height)
{
    slider.setBounds(x, y, width, height);
    sliderValueChanged(&slider);
}

void CustomParameterSlider::setBounds(juce::Rectangle<int> bounds)
{
    setBounds(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void CustomParameterSlider::setThumbSize(int width, int height)
{
    thumb.setSize(width, height);
    sliderValueChanged(&slider);
}

void CustomParameterSlider::setThumbImage(const juce::Image& image)
{
    thumb.setImage(image);
    // The thumb's setters store images without repainting, so the repaint is asked for here.
    thumb.repaint();
}

void CustomParameterSlider::setThumbImages(const std::vector<juce::Image>& images)
{
    thumb.setImages(images);
    thumb.repaint();
}

void CustomParameterSlider::setInset(int pixels)
{
    margin = pixels;
    slider.setInset(pixels);
    sliderValueChanged(&slider);
}

void CustomParameterSlider::sliderValueChanged(juce::Slider*)
{
}
