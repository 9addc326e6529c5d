#pragma once

#include <juce_core/juce_core.h>

// The thank-you text of the Credits window: the names it thanks, separated by ", ". Built when the plug-in loads, read-only afterwards,
// safe to read from any thread.
extern const juce::String creditsThankYouText;
