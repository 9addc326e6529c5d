/*
 * Reads decimal numbers from text without any run of digits overflowing. scan gathers sign,
 * digits, point and fraction into a mantissa string, reads any exponent through a saturating digit
 * sum, and hands the rebuilt text to the framework's double parser. readDecimalNumber accepts only
 * a whole, finite number; leadingDecimalValue gives the number after leading ASCII spaces, or 0;
 * leadingWholeNumber reads a saturating int; toFloatSaturating clamps into float range.
 */
#include "processor/state/decimal_number.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {
struct Scanned {
    double value = 0.0;
    bool found = false;     // a number starts the text
    bool wholeText = false; // and nothing follows it
};

// Beyond any double's exponent, so saturating there changes no value.
constexpr int exponentLimit = 99999;

bool isAsciiSpace(juce::juce_wchar c)
{
    // Tab through carriage return covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

juce::String::CharPointerType afterAsciiSpace(juce::String::CharPointerType p)
{
    while (isAsciiSpace(*p))
        ++p;
    return p;
}

// Digits read one by one into a saturating sum, so no run of them can overflow.
int saturatingDigits(juce::String::CharPointerType& p, int limit)
{
    int value = 0;
    while (p.isDigit()) {
        const auto digit = (int)(p.getAndAdvance() - '0');
        // Testing against (limit - digit) / 10 before multiplying keeps the sum at or below limit:
        // with limit 99999, value 10000 and digit 5, 10000 > 9999, so the sum sticks at 99999.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return value;
}

Scanned scan(juce::String::CharPointerType p)
{
    juce::String mantissa;
    if (*p == '+' || *p == '-')
        mantissa << (juce::juce_wchar)p.getAndAdvance();

    int digits = 0;
    while (p.isDigit()) {
        mantissa << (juce::juce_wchar)p.getAndAdvance();
        ++digits;
    }
    if (*p == '.') {
        mantissa << (juce::juce_wchar)p.getAndAdvance();
        while (p.isDigit()) {
            mantissa << (juce::juce_wchar)p.getAndAdvance();
            ++digits;
        }
    }
    // A sign or point with no digit, such as "-" or ".", is no number: found stays false and value
    // 0.
    if (digits == 0)
        return {};

    int exponent = 0;
    bool negativeExponent = false;
    if (*p == 'e' || *p == 'E') {
        auto q = p + 1;
        if (*q == '+' || *q == '-')
            negativeExponent = (*q++ == '-');
        // An "e" with no digit after it is left unread, so "3e" scans as 3 with wholeText false.
        if (q.isDigit()) {
            exponent = saturatingDigits(q, exponentLimit);
            p = q;
        }
    }

    Scanned result;
    result.found = true;
    result.wholeText = p.isEmpty();
    // The exponent is rebuilt from the saturated sum, so "1e999999999" is handed on as "1e99999".
    result.value = (mantissa + "e" + (negativeExponent ? "-" : "") + juce::String(exponent)).getDoubleValue();
    return result;
}
} // namespace

std::optional<double> readDecimalNumber(const juce::String& text)
{
    const auto scanned = scan(text.getCharPointer());
    if (!scanned.found || !scanned.wholeText || !std::isfinite(scanned.value))
        return std::nullopt;
    return scanned.value;
}

double leadingDecimalValue(const juce::String& text)
{
    return scan(afterAsciiSpace(text.getCharPointer())).value;
}

int leadingWholeNumber(const juce::String& text)
{
    auto p = afterAsciiSpace(text.getCharPointer());
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    const auto value = saturatingDigits(p, std::numeric_limits<int>::max());
    // Negating cannot overflow, since value is at most the int maximum.
    return negative ? -value : value;
}

float toFloatSaturating(double value)
{
    // Infinities and NaN pass through as they are; finite values beyond float range clamp to plus
    // or minus FLT_MAX instead of becoming infinite.
    if (!std::isfinite(value))
        return (float)value;
    return (float)juce::jlimit((double)-FLT_MAX, (double)FLT_MAX, value);
}
