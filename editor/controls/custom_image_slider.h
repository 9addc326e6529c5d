#pragma once

#include <cstddef>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// The thumb of a slider or rotary: draws one image stretched to its bounds, or, in image-set mode,
// cross-fades between neighbouring images of a set by its angle (a set of n images covers 360
// degrees in steps of 360 / n, starting at -180 degrees). The owning control moves, rotates and
// feeds it; it takes no mouse clicks, so hit testing stays with the control underneath.
// Message thread only.
class CustomImageSlider : public juce::Component {
public:
    // Which two images of a set are drawn for an angle, and the opacity of the second over the first.
    struct CrossFade {
        std::size_t first = 0;
        std::size_t second = 0;
        float secondOpacity = 0.0f;
    };

    CustomImageSlider();

    void setAngle(float degrees);
    float getAngle() const { return angle; }

    // The single image; the owner gives it.
    void setImage(const juce::Image& newImage);
    // Copies the set and switches to image-set mode.
    void setImages(const std::vector<juce::Image>& newImages);

    // The cross-fade for an angle over a set of count images (count > 0, angle finite).
    static CrossFade crossFadeFor(float degrees, std::size_t count);

    void paint(juce::Graphics& g) override;

private:
    bool useImageSet = false;
    float angle = 0.0f;
    juce::Image image;
    std::vector<juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomImageSlider)
};
