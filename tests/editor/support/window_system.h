#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tromvelix::test {

// Readies the window system for the framework's windows before the framework first connects to
// it; a no-op where nothing is needed. Called once at start-up, before the framework is initialised.
void prepareWindowSystem();

// Whether the window system shows the peer's window now (asked of the window system itself, not of
// the framework, which learns of it later).
bool windowIsViewable(juce::ComponentPeer& peer);

// Has the window system ask the peer's window to repaint an area (in the window's pixels), as it
// does when something that covered the area goes away.
void exposeWindowArea(juce::ComponentPeer& peer, juce::Rectangle<int> area);

} // namespace tromvelix::test
