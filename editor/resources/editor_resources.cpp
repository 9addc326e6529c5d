/*
 * Wraps each embedded resource from the generated resource header in a typed getter. Bitmaps go
 * through the image cache, and SVGs go through drawableFromSvg, which checks the size and the root
 * tag before building a drawable. The typeface is built from the font bytes on each call.
 */
#include "editor/resources/editor_resources.h"

#include "TromvelixResources.h"

#include <limits>

namespace {
// The cache is keyed by the data's address, so the data is decoded only on first use; data that
// fails to decode gives an invalid image.
juce::Image cachedImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

juce::Image EditorResources::darkBackground()
{
    return cachedImage(TromvelixResources::background_dark_png, TromvelixResources::background_dark_pngSize);
}

juce::Image EditorResources::brightBackground()
{
    return cachedImage(TromvelixResources::background_bright_png, TromvelixResources::background_bright_pngSize);
}

std::unique_ptr<juce::Drawable> EditorResources::darkOverlay()
{
    // The size is cast to size_t for drawableFromSvg, which checks its range again.
    return drawableFromSvg(TromvelixResources::overlay_dark_svg, (size_t)TromvelixResources::overlay_dark_svgSize);
}

std::unique_ptr<juce::Drawable> EditorResources::brightOverlay()
{
    return drawableFromSvg(TromvelixResources::overlay_bright_svg, (size_t)TromvelixResources::overlay_bright_svgSize);
}

std::vector<juce::Image> EditorResources::knobImages()
{
    // The order matters: element 0 is knob 1, the first image in the cross-fade.
    return {cachedImage(TromvelixResources::knob_1_png, TromvelixResources::knob_1_pngSize),
            cachedImage(TromvelixResources::knob_2_png, TromvelixResources::knob_2_pngSize),
            cachedImage(TromvelixResources::knob_3_png, TromvelixResources::knob_3_pngSize),
            cachedImage(TromvelixResources::knob_4_png, TromvelixResources::knob_4_pngSize)};
}

juce::Image EditorResources::faderThumb()
{
    return cachedImage(TromvelixResources::thumb_fader_png, TromvelixResources::thumb_fader_pngSize);
}

juce::Image EditorResources::spreadThumb()
{
    return cachedImage(TromvelixResources::thumb_spread_png, TromvelixResources::thumb_spread_pngSize);
}

juce::Image EditorResources::gainThumb()
{
    return cachedImage(TromvelixResources::thumb_gain_png, TromvelixResources::thumb_gain_pngSize);
}

juce::Image EditorResources::smallLed()
{
    return cachedImage(TromvelixResources::led_small_png, TromvelixResources::led_small_pngSize);
}

juce::Image EditorResources::bigLed()
{
    return cachedImage(TromvelixResources::led_big_png, TromvelixResources::led_big_pngSize);
}

std::unique_ptr<juce::Drawable> EditorResources::logoA()
{
    return drawableFromSvg(TromvelixResources::logo_a_svg, (size_t)TromvelixResources::logo_a_svgSize);
}

std::unique_ptr<juce::Drawable> EditorResources::logoB()
{
    return drawableFromSvg(TromvelixResources::logo_b_svg, (size_t)TromvelixResources::logo_b_svgSize);
}

juce::Image EditorResources::creditsPicture()
{
    return cachedImage(TromvelixResources::credits_png, TromvelixResources::credits_pngSize);
}

juce::Typeface::Ptr EditorResources::typeface()
{
    // Each call builds a new typeface object from the same embedded bytes.
    return juce::Typeface::createSystemTypefaceFor(TromvelixResources::typeface_ttf,
                                                   (size_t)TromvelixResources::typeface_ttfSize);
}

std::unique_ptr<juce::Drawable> EditorResources::drawableFromSvg(const void* data, size_t size)
{
    // The bound exists because the text is built with an int length, and a larger size would not
    // fit in one. Null data or a zero size also gives null.
    if (data == nullptr || size == 0 || size > (size_t)std::numeric_limits<int>::max())
        return nullptr;

    // Decodes the bytes as text, as UTF-8 unless a byte-order mark says otherwise.
    const auto text = juce::String::createStringFromData(data, (int)size);
    const auto xml = juce::XmlDocument::parse(text);

    // A parse failure or a root other than svg gives null. A namespace prefix on the root tag is
    // ignored.
    if (xml == nullptr || !xml->hasTagNameIgnoringNamespace("svg"))
        return nullptr;

    // createFromSVG can itself return null.
    return juce::Drawable::createFromSVG(*xml);
}
