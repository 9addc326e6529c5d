#pragma once

#include <vector>

#include "editor/controls/custom_image_slider.h"
#include "editor/controls/parameter_slider.h"

// A parameter control in two parts: the invisible ParameterSlider that takes the mouse and talks to
// the host, and the CustomImageSlider thumb that the subclass places over it whenever the value,
// size or decoration changes. The owner builds it, adds it to a parent, then sizes and decorates
// it; every setter re-places the thumb. Both parts are children of the parent given to
// addToParent, not of this object, which is not a component.
// Message thread only.
class CustomParameterSlider : public juce::Slider::Listener {
public:
    CustomParameterSlider(juce::Slider::SliderStyle style, CustomAudioProcessor& processor,
                          const juce::String& parameterId);
    ~CustomParameterSlider() override;

    // Makes the slider, then the thumb (always on top) visible children of the parent.
    void addToParent(juce::Component& parent);

    void setBounds(int x, int y, int width, int height);
    void setBounds(juce::Rectangle<int> bounds);
    void setThumbSize(int width, int height);
    void setThumbImage(const juce::Image& image);
    void setThumbImages(const std::vector<juce::Image>& images);
    // The slider's end inset and the thumb's margin, in pixels.
    void setInset(int pixels);

    ParameterSlider& getSlider() { return slider; }
    CustomImageSlider& getThumb() { return thumb; }
    juce::Rectangle<int> getBounds() const { return slider.getBounds(); }

    // Places the thumb for the slider's current value; nothing in this base.
    void sliderValueChanged(juce::Slider* changed) override;

protected:
    ParameterSlider slider;
    int margin = 0;
    CustomImageSlider thumb;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomParameterSlider)
};
