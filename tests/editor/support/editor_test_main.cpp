// The editor suite's entry point: the framework's GUI side (message manager, desktop, fonts) lives
// for the whole run, on the thread that runs the tests, which is so the message thread.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/editor/support/window_system.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tromvelix::test::prepareWindowSystem();
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
