#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reading back what a desktop window shows, child windows of other modules (a hosted plug-in's
// editor) included, for the test host's screenshots. Only the test host links this.

// Readies the window system before the framework first connects to it: a bare X server without
// a window manager (Xvfb) lacks atoms the framework relies on. Nothing elsewhere.
void prepareWindowSystemForCapture();

// The pixels of the on-screen window, at its size in physical pixels; an invalid image when the
// window cannot be read. Message thread.
juce::Image captureWindow(juce::ComponentPeer& peer);
