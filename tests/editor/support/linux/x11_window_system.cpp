// A bare X server with no window manager (xvfb-run) has not yet interned the window-manager atoms
// that every window manager creates, and the framework looks them up only if they exist: it then
// sets a property named by atom 0 and X aborts the process. Interning them first, on a connection
// kept open for the whole run (so the server keeps them), lets the framework open windows there.

#include "tests/editor/support/window_system.h"

#include <X11/Xlib.h>

namespace tromvelix::test {

void prepareWindowSystem()
{
    static Display* keeper = XOpenDisplay(nullptr);
    if (keeper == nullptr)
        return;
    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS",       "WM_DELETE_WINDOW",           "_NET_WM_PING",  "WM_CHANGE_STATE",
        "WM_STATE",     "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};
    for (const char* name : names)
        XInternAtom(keeper, name, False);
    XSync(keeper, False);
}

} // namespace tromvelix::test
