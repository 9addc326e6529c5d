/*
 * Checks the editor's embedded resources. Bitmaps must decode at their expected sizes, and later
 * calls must share the decoded image. LED bitmaps must have the alpha shape the editor's tinting
 * relies on, and vector overlays and logos must fit their view boxes. The typeface must be a fresh
 * object per call with condensed metrics, and unparsable SVG must give a null drawable. The
 * fixture keeps JUCE's GUI framework initialised for the length of each test.
 */
#include "editor/resources/editor_resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class EditorResourcesTest : public ::testing::Test {
    juce::ScopedJuceInitialiser_GUI framework;
};

// The image starts fully transparent, and the drawable is painted at full opacity with no
// transform. So each pixel is one unit of the drawable's own coordinates.
juce::Image renderAtCanvasScale(juce::Drawable& drawable, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    drawable.draw(g, 1.0f);
    return image;
}

TEST_F(EditorResourcesTest, EveryBitmapDecodesAtItsSize)
{
    struct Case {
        const char* name;
        juce::Image image;
        int width, height;
    };
    const auto knobs = EditorResources::knobImages();
    // ASSERT stops the test before knobs[0..3] are read if fewer than four came back.
    ASSERT_EQ(knobs.size(), 4u);

    const Case cases[] = {
        {"dark background", EditorResources::darkBackground(), 1664, 2304},
        {"bright background", EditorResources::brightBackground(), 1664, 2304},
        {"knob 1", knobs[0], 128, 128},
        {"knob 2", knobs[1], 128, 128},
        {"knob 3", knobs[2], 128, 128},
        {"knob 4", knobs[3], 128, 128},
        {"fader thumb", EditorResources::faderThumb(), 704, 704},
        {"spread thumb", EditorResources::spreadThumb(), 512, 512},
        {"gain thumb", EditorResources::gainThumb(), 512, 512},
        {"small LED", EditorResources::smallLed(), 72, 72},
        {"big LED", EditorResources::bigLed(), 48, 48},
        {"credits picture", EditorResources::creditsPicture(), 1664, 2304},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image.isValid());
        EXPECT_EQ(c.image.getWidth(), c.width);
        EXPECT_EQ(c.image.getHeight(), c.height);
    }

    // The four knob images differ (each carries its own lighting), and a second editor gets the
    // decoded copy the first one made.
    for (size_t i = 1; i < knobs.size(); ++i)
        EXPECT_NE(knobs[i], knobs[i - 1]);
    EXPECT_EQ(EditorResources::knobImages()[2], knobs[2]);
    EXPECT_EQ(EditorResources::darkBackground(), cases[0].image);
}

TEST_F(EditorResourcesTest, BackgroundsAreOpaqueAndLedsAreGlowMasks)
{
    for (const auto& background : {EditorResources::darkBackground(), EditorResources::brightBackground()})
        for (const auto& point : {juce::Point<int>(0, 0), juce::Point<int>(1663, 2303), juce::Point<int>(832, 1152)})
            EXPECT_EQ(background.getPixelAt(point.x, point.y).getAlpha(), 255);

    // The editor paints a white core and then fills the LED's alpha with the theme colour: the
    // middle must stay thin so the core shows, the lens around it dense, the corners clear.
    for (const auto& led : {EditorResources::smallLed(), EditorResources::bigLed()}) {
        const int size = led.getWidth();
        const auto alphaAt = [&](float fraction) {
            // Samples the middle row. For the 72-pixel LED, 0.72 × 72 = 51.84 reads column 51; for
            // the 48-pixel one, 34.56 reads column 34.
            return led.getPixelAt((int)(size * fraction), size / 2).getAlpha();
        };
        EXPECT_LT(alphaAt(0.5f), 128);
        EXPECT_GT(alphaAt(0.5f + 0.22f), 200);
        EXPECT_EQ(led.getPixelAt(0, 0).getAlpha(), 0);
        EXPECT_EQ(led.getPixelAt(size - 1, size - 1).getAlpha(), 0);
    }
}

TEST_F(EditorResourcesTest, OverlaysArePrintedOnCanvasCoordinates)
{
    for (auto* get : {&EditorResources::darkOverlay, &EditorResources::brightOverlay}) {
        auto overlay = get();
        // ASSERT_NE on the unique_ptr stops the test before a null overlay is dereferenced.
        ASSERT_NE(overlay, nullptr);
        const auto bounds = overlay->getDrawableBounds();
        EXPECT_TRUE(juce::Rectangle<float>(0, 0, 416, 576).contains(bounds)) << bounds.toString();
        EXPECT_GT(bounds.getWidth(), 350.0f);
        EXPECT_GT(bounds.getHeight(), 450.0f);

        // The settings glyph is printed on the settings button at (28, 28, 24, 24): a gear with
        // a hole in its middle.
        const auto image = renderAtCanvasScale(*overlay, 416, 576);
        // (44, 40) lies in the gear's ring, and (40, 40) is the centre of the 24-pixel button at
        // (28, 28), which must stay clear.
        EXPECT_GT(image.getPixelAt(44, 40).getAlpha(), 128);
        EXPECT_EQ(image.getPixelAt(40, 40).getAlpha(), 0);
    }
}

TEST_F(EditorResourcesTest, LogosFillTheirViewBoxes)
{
    struct Case {
        const char* name;
        std::unique_ptr<juce::Drawable> logo;
        float width, height;
    };
    Case cases[] = {
        {"logo A", EditorResources::logoA(), 1024, 256},
        {"logo B", EditorResources::logoB(), 1024, 384},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.logo, nullptr);
        const auto bounds = c.logo->getDrawableBounds();
        // Each logo must lie inside its view box and cover over 80% of its width and half of its
        // height.
        EXPECT_TRUE(juce::Rectangle<float>(0, 0, c.width, c.height).contains(bounds)) << bounds.toString();
        EXPECT_GT(bounds.getWidth(), c.width * 0.8f);
        EXPECT_GT(bounds.getHeight(), c.height * 0.5f);
    }
}

TEST_F(EditorResourcesTest, TypefaceIsCreatedAfreshForEachUser)
{
    const auto first = EditorResources::typeface();
    const auto second = EditorResources::typeface();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Distinct pointers mean each call makes a new typeface rather than handing out a shared one.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getName(), "Roboto Condensed");

    juce::Font font(first);
    font.setHeight(13.0f);
    // At 13 pixels, "KICK" being wider than 10 shows the glyphs have real width.
    EXPECT_GT(font.getStringWidthFloat("KICK"), 10.0f);
    // Condensed: the kit panel's names must fit their 96-pixel column.
    EXPECT_LT(font.getStringWidthFloat("PERCUSSION"), 70.0f);
}

TEST_F(EditorResourcesTest, SvgThatDoesNotParseGivesNoDrawable)
{
    const char* const broken[] = {
        "",
        "not xml at all",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L1 1\"/>", // cut short
        "<html><body/></html>",
    };
    for (const auto* text : broken) {
        SCOPED_TRACE(text);
        // Empty text, non-XML, a truncated document and a non-SVG root element all give nullptr.
        EXPECT_EQ(EditorResources::drawableFromSvg(text, std::strlen(text)), nullptr);
    }
    // A null pointer with a nonzero length is also rejected.
    EXPECT_EQ(EditorResources::drawableFromSvg(nullptr, 10), nullptr);

    const char* const minimal = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                "<rect x=\"1\" y=\"1\" width=\"4\" height=\"4\"/></svg>";
    // A minimal valid SVG with one rectangle must parse, so the null results above come from the
    // inputs and not from a parser that always fails.
    EXPECT_NE(EditorResources::drawableFromSvg(minimal, std::strlen(minimal)), nullptr);
}
} // namespace
