#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <vector>

// The editor's embedded art and typeface (made by tools/art/, embedded from resources/).
//
// Bitmaps come from the framework's image cache, so every editor in the process shares one decoded
// copy; a bitmap that cannot be decoded comes back invalid, and callers draw nothing for it. Vector
// art is parsed afresh on every call and comes back null when it does not parse. The typeface is
// created from the embedded data on every call, so each user owns its own. Call these on the
// message thread.
class EditorResources {
public:
    EditorResources() = delete;

    // Panel bitmaps, 1664 x 2304 (four times the 416 x 576 canvas).
    static juce::Image darkBackground();
    static juce::Image brightBackground();

    // The printed panel, view box 0 0 416 576, drawn in canvas coordinates.
    static std::unique_ptr<juce::Drawable> darkOverlay();
    static std::unique_ptr<juce::Drawable> brightOverlay();

    // The four knob images, 128 x 128 each, in cross-fade order (image 1 shows at -180 degrees).
    static std::vector<juce::Image> knobImages();

    // Slider caps centred in square images: fader 704 x 704, spread and gain 512 x 512.
    static juce::Image faderThumb();
    static juce::Image spreadThumb();
    static juce::Image gainThumb();

    // LED masks (only their alpha is used): small 72 x 72, big 48 x 48.
    static juce::Image smallLed();
    static juce::Image bigLed();

    // White logos for the pop-up frame: A on a 1024 x 256 view box, B on 1024 x 384.
    static std::unique_ptr<juce::Drawable> logoA();
    static std::unique_ptr<juce::Drawable> logoB();

    // The picture behind the credits, 1664 x 2304.
    static juce::Image creditsPicture();

    // The embedded typeface (a condensed sans), or null when its data cannot be read.
    static juce::Typeface::Ptr typeface();

    // SVG text -> XML -> drawable; null when the text is not an SVG document.
    static std::unique_ptr<juce::Drawable> drawableFromSvg(const void* data, size_t size);
};
