#pragma once

namespace tromvelix::test {

// Readies the window system for the framework's windows before the framework first connects to
// it; a no-op where nothing is needed. Called once at start-up, before the framework is initialised.
void prepareWindowSystem();

} // namespace tromvelix::test
