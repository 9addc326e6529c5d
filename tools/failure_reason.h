#pragma once

#include <juce_core/juce_core.h>

// The host's steps report a failure as false with the reason in an out-parameter; this keeps
// each of them to one line: `return fail (error, "...")`.
inline bool fail(juce::String& reason, const juce::String& text)
{
    reason = text;
    return false;
}
