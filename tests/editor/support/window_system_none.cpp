// Window systems other than X need nothing readied for the framework's windows, and the framework
// stands in for them when asked about a window.

#include "tests/editor/support/window_system.h"

namespace tromvelix::test {

void prepareWindowSystem()
{
}

bool windowIsViewable(juce::ComponentPeer& peer)
{
    return peer.getComponent().isShowing();
}

void exposeWindowArea(juce::ComponentPeer& peer, juce::Rectangle<int> area)
{
    peer.repaint(area);
}

} // namespace tromvelix::test
