/*
 * Tests patchrt::String's growth, copying and moving, and the Logger's default console output and
 * its custom output function. Console output is captured in a child process.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/core/logger.h"
#include "runtime/lists/string.h"
#include "tests/support/child_process.h"
#include "tests/support/counting_platform.h"

namespace {

using patchrt::String;

// Capacity goes from 0 to 16 on the first append and doubles when length plus terminator would
// exceed it: 15 + 1 fits 16, 16 + 1 needs 32, and 48 + 1 exceeds 32, giving 64.
TEST(String, CapacityStartsAtSixteenAndDoublesWhenFull)
{
    struct Step {
        const char* text;
        std::uint64_t length;
        std::uint64_t capacity;
    };
    const Step steps[] = {
        {"ab", 2, 16},
        {"cdefghijklmno", 15, 16}, // 15 characters fit 16 with the terminator
        {"p", 16, 32},             // 16 do not
        {"qrstuvwxyz0123456789ABCDEFGHIJKL", 48, 64},
    };
    String s;
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(s.data(), nullptr);
    std::string expected;
    for (const auto& step : steps) {
        s.append(step.text);
        expected += step.text;
        EXPECT_EQ(s.length(), step.length);
        EXPECT_EQ(s.capacity(), step.capacity);
        EXPECT_EQ(std::string(s.c_str()), expected);
    }
}

// Even an empty append allocates 16, so c_str has a terminator to return.
TEST(String, AppendingEmptyTextToAnEmptyStringAllocates)
{
    String s;
    s.append("");
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");

    String fifteen;
    // Appending 15 characters to 2 gives 17, which exceeds 16 and doubles the capacity to 32.
    fifteen.append("ab").append("cdefghijklmnopq");
    EXPECT_EQ(fifteen.length(), 17u);
    EXPECT_EQ(fifteen.capacity(), 32u);
}

// Copy construction and assignment each allocate their own buffer; self-assignment keeps the text.
// The moved-from string has null data, yet c_str still returns "".
TEST(String, CopiesOwnTheirCharacters)
{
    String original("key");
    String copy(original);
    EXPECT_NE(copy.data(), original.data());
    copy.append("-changed");
    EXPECT_STREQ(original.c_str(), "key");

    String assigned;
    assigned = original;
    EXPECT_NE(assigned.data(), original.data());
    {
        String temporary("gone");
        assigned = temporary;
    }
    EXPECT_STREQ(assigned.c_str(), "gone");
    assigned = static_cast<const String&>(assigned);
    EXPECT_STREQ(assigned.c_str(), "gone");

    String moved(std::move(assigned));
    EXPECT_STREQ(moved.c_str(), "gone");
    EXPECT_EQ(assigned.data(), nullptr);
    EXPECT_STREQ(assigned.c_str(), "");
}

// The default console writes [LEVEL], a tab, the message and two newlines to standard output.
TEST(Logger, DefaultOutputPrintsLevelTabMessageAndTwoLineEnds)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    struct Case {
        patchrt::LogLevel level;
        const char* expected;
    };
    const Case cases[] = {
        {patchrt::LogLevel::Info, "[INFO]\tready\n\n"},
        {patchrt::LogLevel::Warning, "[WARNING]\tready\n\n"},
        {patchrt::LogLevel::Error, "[ERROR]\tready\n\n"},
    };
    for (const auto& c : cases) {
        const auto result = tromvelix::test::runInChild([&c] { patchrt::console.log(c.level, "ready"); });
        EXPECT_EQ(result.output, c.expected);
    }
}

// A Logger given a function passes it the level and the message; Error converts to 2.
TEST(Logger, ALoggerCallsItsOwnOutputFunction)
{
    static std::string seen;
    patchrt::Logger logger(
        [](patchrt::LogLevel level, const char* message) { seen = std::to_string(static_cast<int>(level)) + message; });
    logger.log(patchrt::LogLevel::Error, "boom");
    EXPECT_EQ(seen, "2boom");
}

} // namespace
