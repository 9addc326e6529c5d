// Window systems other than X need nothing readied for the framework's windows.

#include "tests/editor/support/window_system.h"

namespace tromvelix::test {

void prepareWindowSystem()
{
}

} // namespace tromvelix::test
