#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Numbers in the plug-in's files and kit files, read without the locale the host runs in and
// without the framework's reader overflowing on an exponent or a run of digits of any length.
// Leading white space is the ASCII kind only, whatever the locale counts as space.

// The value of a text that is a decimal number and nothing else (optional sign, digits, optional
// fraction, optional exponent), when it is finite; nothing otherwise.
std::optional<double> readDecimalNumber(const juce::String& text);

// The value of the number a text starts with (after white space), 0 when it starts with none.
// Exponents beyond any double saturate to infinity or zero.
double leadingDecimalValue(const juce::String& text);

// The whole number a text starts with (after white space: a sign and digits, as the framework
// reads an integer), held at plus or minus the largest int instead of wrapping; 0 when it starts
// with none.
int leadingWholeNumber(const juce::String& text);

// A value brought into float's range (an infinity or NaN stays as it is).
float toFloatSaturating(double value);
