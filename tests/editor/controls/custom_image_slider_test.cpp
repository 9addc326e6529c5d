/*
 * Tests the thumb that shows a set of knob images. The static crossFadeFor maps an angle and an
 * image count to two image indices and an opacity for the second image. Painting blends the images
 * by that result, a single image is stretched over the bounds, and the thumb lets mouse clicks
 * pass through. Solid images in known colours make each blend readable from one pixel.
 */
#include <gtest/gtest.h>

#include "editor/controls/custom_image_slider.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::matchesReference;
using tromvelix::test::renderComponent;

// Builds a software ARGB square filled with one colour; the size defaults to 8.
juce::Image solid(juce::Colour colour, int size = 8)
{
    juce::Image image(juce::Image::ARGB, size, size, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

// Four distinct knob images, standing in for the knob set.
std::vector<juce::Image> knobSet()
{
    return {solid(juce::Colours::red), solid(juce::Colours::lime), solid(juce::Colours::blue),
            solid(juce::Colours::white)};
}

TEST(CustomImageSliderCrossFade, PicksImagesAndOpacityByAngle)
{
    // Indices count from 0 (knob image 1).
    struct Case {
        float angle;
        std::size_t first, second;
        float opacity;
        const char* what;
    };
    // Each case gives the indices and opacity that crossFadeFor must return for four images,
    // including angles beyond ±180, where -500 and 400 both give the last image alone.
    const Case cases[] = {
        {0.0f, 2, 3, 0.0f, "rotary at 0.5 of -135..135: image 3, image 4 at opacity 0"},
        {67.5f, 2, 3, 0.75f, "rotary at 0.75: image 3 under image 4 at 0.75"},
        {-135.0f, 0, 1, 0.5f, "rotary at its start"},
        {135.0f, 3, 3, 0.5f, "rotary at its end: the last image over itself"},
        {-180.0f, 0, 1, 0.0f, "quantize at index 0: image 1"},
        {180.0f, 3, 3, 0.0f, "looper bars at index 0: b = 360, i = 4, image 4 alone"},
        {-90.0f, 1, 2, 0.0f, "an exact step"},
        {-300.0f, 3, 0, 0.0f, "i = -1: the last image, then the first, opacity clamped"},
        {-500.0f, 3, 3, 0.0f, "further below: the last image alone"},
        {400.0f, 3, 3, 4.0f / 9.0f, "past the end: the last image alone"},
    };
    for (const auto& c : cases) {
        const auto fade = CustomImageSlider::crossFadeFor(c.angle, 4);
        EXPECT_EQ(fade.first, c.first) << c.what;
        EXPECT_EQ(fade.second, c.second) << c.what;
        EXPECT_FLOAT_EQ(fade.secondOpacity, c.opacity) << c.what;
    }
}

TEST(CustomImageSliderPaint, CrossFadesTheSetAtTheAngle)
{
    CustomImageSlider thumb;
    thumb.setBounds(0, 0, 16, 16);
    thumb.setImages(knobSet());

    thumb.setAngle(0.0f);
    // At angle 0 the second image has opacity 0, so the centre pixel is exactly blue, the third
    // colour of the set.
    EXPECT_EQ(renderComponent(thumb).getPixelAt(8, 8), juce::Colours::blue);

    // Blue under white at 0.75.
    thumb.setAngle(67.5f);
    const auto blended = renderComponent(thumb).getPixelAt(8, 8);
    // White drawn at 0.75 over blue gives red and green of about 0.75 x 255 = 191 while blue stays
    // 255; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(blended.getRed(), 191, 2);
    EXPECT_NEAR(blended.getGreen(), 191, 2);
    EXPECT_EQ(blended.getBlue(), 255);
    EXPECT_TRUE(matchesReference(renderComponent(thumb), "custom_image_slider_67_5"));

    thumb.setAngle(180.0f);
    // At 180 the last image is drawn alone, so the pixel is white.
    EXPECT_EQ(renderComponent(thumb).getPixelAt(8, 8), juce::Colours::white);
}

TEST(CustomImageSliderPaint, SingleImageIsStretchedAndAnInvalidOneIsNotDrawn)
{
    CustomImageSlider thumb;
    thumb.setBounds(0, 0, 32, 20);
    // With no image set nothing is drawn, so the centre stays transparent.
    EXPECT_EQ(renderComponent(thumb).getPixelAt(16, 10).getAlpha(), 0);

    // A 4 x 4 image must reach both (1, 1) and (30, 18) on the 32 x 20 thumb, which shows it is
    // stretched to the bounds rather than drawn at its own size.
    thumb.setImage(solid(juce::Colours::red, 4));
    const auto image = renderComponent(thumb);
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(30, 18), juce::Colours::red);
}

TEST(CustomImageSliderPaint, AnEmptySetDrawsNothing)
{
    CustomImageSlider thumb;
    thumb.setBounds(0, 0, 8, 8);
    thumb.setImage(solid(juce::Colours::red));
    // The empty set replaces the single image set just before, so nothing is drawn afterwards.
    thumb.setImages({});
    EXPECT_EQ(renderComponent(thumb).getPixelAt(4, 4).getAlpha(), 0);
}

TEST(CustomImageSliderMouse, TakesNoClicks)
{
    CustomImageSlider thumb;
    bool clicks = true;
    bool childClicks = true;
    // Both flags start true, so the test fails unless the thumb reports false for itself and for
    // its children.
    thumb.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);
}

} // namespace
