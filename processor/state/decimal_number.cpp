#include "processor/state/decimal_number.h"

#include <cfloat>
#include <cmath>

namespace
{
struct Scanned
{
    double value = 0.0;
    bool found = false;        // a number starts the text
    bool wholeText = false;    // and nothing follows it
};

// Beyond any double's exponent, so saturating there changes no value.
constexpr int exponentLimit = 99999;

Scanned scan (const juce::String& text)
{
    auto p = text.getCharPointer();
    juce::String mantissa;
    if (*p == '+' || *p == '-')
        mantissa << (juce::juce_wchar) p.getAndAdvance();

    int digits = 0;
    while (p.isDigit()) { mantissa << (juce::juce_wchar) p.getAndAdvance(); ++digits; }
    if (*p == '.')
    {
        mantissa << (juce::juce_wchar) p.getAndAdvance();
        while (p.isDigit()) { mantissa << (juce::juce_wchar) p.getAndAdvance(); ++digits; }
    }
    if (digits == 0)
        return {};

    int exponent = 0;
    bool negativeExponent = false;
    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        if (*q == '+' || *q == '-')
            negativeExponent = (*q++ == '-');
        if (q.isDigit())
        {
            while (q.isDigit())
                exponent = juce::jmin (exponentLimit, exponent * 10 + (int) (q.getAndAdvance() - '0'));
            p = q;
        }
    }

    Scanned result;
    result.found = true;
    result.wholeText = p.isEmpty();
    result.value = (mantissa + "e" + (negativeExponent ? "-" : "") + juce::String (exponent)).getDoubleValue();
    return result;
}
} // namespace

std::optional<double> readDecimalNumber (const juce::String& text)
{
    const auto scanned = scan (text);
    if (! scanned.found || ! scanned.wholeText || ! std::isfinite (scanned.value))
        return std::nullopt;
    return scanned.value;
}

double leadingDecimalValue (const juce::String& text)
{
    return scan (text.trimStart()).value;
}

float toFloatSaturating (double value)
{
    if (! std::isfinite (value))
        return (float) value;
    return (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, value);
}
