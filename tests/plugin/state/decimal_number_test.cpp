#include "processor/state/decimal_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {
TEST(DecimalNumber, LeadingNumbersSkipOnlyAsciiSpaceWhateverTheLocale)
{
    // A locale that counts more characters as space must not change what a file reads as.
    const juce::String saved(std::setlocale(LC_ALL, nullptr));
    std::setlocale(LC_ALL, "C.UTF-8");

    struct Case {
        const char* text;
        double decimal;
        int whole;
    };
    const Case cases[] = {
        {" \t\r\n+7.5", 7.5, 7},
        {"-3e2", -300.0, -3},
        {"\xe2\x80\x83"
         "5",
         0.0, 0}, // an em space is text, not space
        {"99999999999999999999", 1e20, std::numeric_limits<int>::max()},
        {"-99999999999999999999", -1e20, -std::numeric_limits<int>::max()},
        {"2147483647", 2147483647.0, 2147483647},
        {"-", 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = juce::String::fromUTF8(c.text);
        EXPECT_EQ(leadingDecimalValue(text), c.decimal);
        EXPECT_EQ(leadingWholeNumber(text), c.whole);
    }

    std::setlocale(LC_ALL, saved.toRawUTF8());
}
} // namespace
