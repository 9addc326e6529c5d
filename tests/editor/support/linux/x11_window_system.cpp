// A bare X server with no window manager (xvfb-run) has not yet interned the window-manager atoms
// that every window manager creates, and the framework looks them up only if they exist: it then
// sets a property named by atom 0 and X aborts the process. Interning them first, on a connection
// kept open for the whole run (so the server keeps them), lets the framework open windows there.
// The same connection asks the server about the framework's windows.

#include "tests/editor/support/window_system.h"

#include <X11/Xlib.h>

namespace tromvelix::test {
namespace {

Display* connection()
{
    static Display* const keeper = XOpenDisplay(nullptr);
    return keeper;
}

::Window windowOf(juce::ComponentPeer& peer)
{
    return reinterpret_cast<::Window>(peer.getNativeHandle());
}

} // namespace

void prepareWindowSystem()
{
    Display* keeper = connection();
    if (keeper == nullptr)
        return;
    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS",       "WM_DELETE_WINDOW",           "_NET_WM_PING",  "WM_CHANGE_STATE",
        "WM_STATE",     "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};
    for (const char* name : names)
        XInternAtom(keeper, name, False);
    XSync(keeper, False);
}

bool windowIsViewable(juce::ComponentPeer& peer)
{
    Display* display = connection();
    XWindowAttributes attributes{};
    return display != nullptr && XGetWindowAttributes(display, windowOf(peer), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void exposeWindowArea(juce::ComponentPeer& peer, juce::Rectangle<int> area)
{
    Display* display = connection();
    if (display == nullptr)
        return;
    // Clearing with exposures sends the window's owner an Expose event for the area.
    XClearArea(display, windowOf(peer), area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
               static_cast<unsigned>(area.getHeight()), True);
    XSync(display, False);
}

} // namespace tromvelix::test
