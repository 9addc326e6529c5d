/*
 * Captures a native window's pixels into an opaque RGB JUCE image, with an X11 path on Linux, a
 * GDI screen copy on Windows and empty stubs elsewhere. On Linux both functions share one display
 * connection that is opened on first use. prepareWindowSystemForCapture interns atoms on that
 * connection, and captureWindow converts each XImage pixel through the visual's channel masks. On
 * Windows the window's screen rectangle is copied into a memory bitmap and read back as 32-bit
 * top-down rows.
 */
#include "platform/capture/window_capture.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

#if JUCE_LINUX

namespace {
Display* captureDisplay()
{
    // Kept open for the whole run, so the server keeps the atoms interned on it.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// Scales a masked channel to 0..255. With mask 0xF800, shift is 11 and bits is 31, so a field of
// 16 gives 16×255/31 = 131. A zero mask gives 0, which also keeps the shift loop below from
// running forever.
int channelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const auto bits = (unsigned long)(mask >> shift);
    return (int)(((pixel & mask) >> shift) * 255u / bits);
}
} // namespace

void prepareWindowSystemForCapture()
{
    auto* display = captureDisplay();
    if (display == nullptr)
        return;
    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS",       "WM_DELETE_WINDOW",           "_NET_WM_PING",  "WM_CHANGE_STATE",
        "WM_STATE",     "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    XSync(display, False);
}

juce::Image captureWindow(juce::ComponentPeer& peer)
{
    auto* display = captureDisplay();
    if (display == nullptr)
        return {};
    const auto window = (::Window)(juce::pointer_sized_uint)peer.getNativeHandle();
    XSync(display, False);
    XWindowAttributes attributes;
    // A failed query or an empty window yields an invalid image rather than a zero-sized one.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return {};
    // The window's own image includes the child windows of the same depth (a hosted editor's).
    auto* ximage =
        XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (ximage == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const auto value = XGetPixel(ximage, x, y);
            pixels.setPixelColour(x, y,
                                  juce::Colour((juce::uint8)channelOf(value, ximage->red_mask),
                                               (juce::uint8)channelOf(value, ximage->green_mask),
                                               (juce::uint8)channelOf(value, ximage->blue_mask)));
        }
    // The pixels have already been copied into the JUCE image, so the XImage is freed here on the
    // success path.
    XDestroyImage(ximage);
    return image;
}

#elif JUCE_WINDOWS

void prepareWindowSystemForCapture()
{
}

juce::Image captureWindow(juce::ComponentPeer& peer)
{
    auto* window = (HWND)peer.getNativeHandle();
    RECT area{};
    if (window == nullptr || !GetWindowRect(window, &area))
        return {};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return {};

    // What the screen shows there: the window with every child window drawn into it.
    auto* screen = GetDC(nullptr);
    auto* memory = CreateCompatibleDC(screen);
    auto* bitmap = CreateCompatibleBitmap(screen, width, height);
    auto* previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // GetDIBits requires the bitmap not to be selected into any device context, so the previous
    // object goes back first.
    SelectObject(memory, previous);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, so row 0 is the top line, matching the y loop
    // below.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // With 32-bit BI_RGB each pixel arrives as 0x00RRGGBB; OR-ing in 0xff000000 below makes it an
    // opaque ARGB colour.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    juce::HeapBlock<juce::uint32> rows((size_t)width * (size_t)height);
    const auto lines = GetDIBits(memory, bitmap, 0, (UINT)height, rows.get(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The GDI objects are already released, so a short read returns an invalid image without
    // leaking them.
    if (lines != height)
        return {};

    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.setPixelColour(x, y, juce::Colour(0xff000000u | rows[(size_t)(y * width + x)]));
    return image;
}

#else

void prepareWindowSystemForCapture()
{
}

juce::Image captureWindow(juce::ComponentPeer&)
{
    // On other platforms capture is unsupported, and callers always get an invalid image.
    return {};
}

#endif
