/*
 * Tests the functions reached through platformInterface: byte comparison, memory allocation and
 * copying, number formatting, raising errors and printing, plus resizeSignal, which builds on the
 * allocator. Memory tests install a CountingPlatform through ScopedPlatform, so a leaked block
 * shows as a nonzero liveBlocks count. Printing tests run the code in a child process and compare
 * what it wrote to standard output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/core/platform_interface.h"
#include "runtime/engine/resize_signal.h"
#include "tests/support/child_process.h"
#include "tests/support/counting_platform.h"
#include "tests/support/sanitizer_build.h"

namespace {

using patchrt::ErrorKind;
using patchrt::platformInterface;
using tromvelix::test::CountingPlatform;
using tromvelix::test::ScopedPlatform;

// strcmp reduces any difference to -1, 0 or 1 and compares bytes as unsigned, so bytes above 127
// sort after ASCII; a shorter prefix compares less because its terminator 0 meets a letter.
TEST(PlatformStrcmp, ReturnsOnlyTheSignAndComparesBytesUnsigned)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},       {"abc", "abc", 0},   {"a", "z", -1}, // difference of 25 still gives -1
        {"z", "a", 1},     {"ab", "abc", -1},   {"abc", "ab", 1},
        {"\xe9", "z", 1}, // a byte above 127 is greater than any letter
        {"Z", "\x80", -1}, {"\xff", "\x80", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformInterface->strcmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// realloc to size zero frees the block and returns null; given null and zero, it returns null and
// frees nothing, as the empty foreignFrees shows.
TEST(PlatformMemory, ReallocToZeroFreesAndReturnsNull)
{
    CountingPlatform platform;
    ScopedPlatform scope(platform);
    void* p = platformInterface->malloc(16);
    EXPECT_EQ(platformInterface->realloc(p, 0), nullptr);
    EXPECT_EQ(platform.liveBlocks(), 0u);
    EXPECT_EQ(platformInterface->realloc(nullptr, 0), nullptr);
    EXPECT_TRUE(platform.foreignFrees.empty());
}

TEST(PlatformMemory, CallocZeroesAndCopiesReturnTheirDestination)
{
    // calloc(8, 4) yields 8 × 4 = 32 zeroed bytes; the default platform is in use here, and the
    // block is freed at the end.
    auto* bytes = static_cast<unsigned char*>(platformInterface->calloc(8, 4));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(bytes[i], 0);
    EXPECT_EQ(platformInterface->memset(bytes, 7, 32), bytes);
    EXPECT_EQ(bytes[31], 7);
    unsigned char other[32] = {};
    EXPECT_EQ(platformInterface->memcpy(other, bytes, 32), other);
    EXPECT_EQ(other[0], 7);
    // memmove over two overlapping ranges one byte apart still returns its destination.
    EXPECT_EQ(platformInterface->memmove(bytes + 1, bytes, 8), bytes + 1);
    char text[8];
    EXPECT_EQ(platformInterface->strcpy(text, "abc"), text);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(platformInterface->strlen(text), 3u);
    platformInterface->free(bytes);
}

// An allocation that cannot be met throws std::bad_alloc rather than returning null.
TEST(PlatformMemory, AnImpossibleRequestThrowsInsteadOfReturningNull)
{
#if defined(TROMVELIX_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer ends the process on an impossible request";
#endif
    // SIZE_MAX / 2, and SIZE_MAX / 4 elements of 4 bytes each, cannot be met by any allocator.
    EXPECT_THROW(platformInterface->malloc(SIZE_MAX / 2), std::bad_alloc);
    EXPECT_THROW(platformInterface->calloc(SIZE_MAX / 4, 4), std::bad_alloc);
}

// Each call must resolve to the overload for its exact type; the extreme value of each width
// checks that nothing is truncated or printed with the wrong sign.
TEST(PlatformToString, EveryIntegerWidthFormatsWithoutAmbiguity)
{
    char buffer[64];
    auto text = [&buffer](auto value) {
        platformInterface->toString(buffer, sizeof buffer, value);
        return std::string(buffer);
    };
    EXPECT_EQ(text(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(text(std::int64_t{-9223372036854775807LL}), "-9223372036854775807");
    EXPECT_EQ(text(1234567890123LL), "1234567890123");
    EXPECT_EQ(text(12345678901234ULL), "12345678901234");
    EXPECT_EQ(text(-5L), "-5");
    EXPECT_EQ(text(5UL), "5");
    EXPECT_EQ(text(std::size_t{77}), "77");
    EXPECT_EQ(text(std::uint32_t{4294967295u}), "4294967295");
    EXPECT_EQ(text(std::int32_t{-2147483647}), "-2147483647");
    EXPECT_EQ(text(std::int16_t{-3}), "-3");
    EXPECT_EQ(text(std::uint8_t{200}), "200");
    // Doubles print with six decimal places.
    EXPECT_EQ(text(0.5), "0.500000");
    // A pointer formats to some non-empty text; the exact form is not fixed by the test.
    EXPECT_EQ(text(static_cast<const void*>(nullptr)).empty(), false);
}

// Output is cut to fit the 4-byte buffer, leaving "123" and a terminator, while the return value
// is 6, the full length of "123456".
TEST(PlatformToString, TruncatesToTheBufferAndReturnsTheFullLength)
{
    char buffer[4];
    EXPECT_EQ(platformInterface->toString(buffer, sizeof buffer, 123456), 6);
    EXPECT_STREQ(buffer, "123");
}

// error never returns normally: OutOfRange throws std::out_of_range and RuntimeError throws
// std::runtime_error, each carrying the message as what().
TEST(PlatformErrors, ErrorKindsThrowTheirStandardExceptionsWithTheMessage)
{
    try {
        platformInterface->error(ErrorKind::OutOfRange, "index beyond the table");
        FAIL() << "error returned";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index beyond the table");
    }
    try {
        platformInterface->error(ErrorKind::RuntimeError, "something else");
        FAIL() << "error returned";
    } catch (const std::out_of_range&) {
        FAIL() << "only kind 0 is out of range";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "something else");
    }
}

// assertTrue throws std::runtime_error carrying the message, and only when the condition is false.
TEST(PlatformErrors, AssertTrueThrowsOnlyWhenFalse)
{
    EXPECT_NO_THROW(platformInterface->assertTrue(true, "ref must be non null"));
    try {
        platformInterface->assertTrue(false, "ref must be non null");
        FAIL() << "assertion passed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ref must be non null");
    }
}

TEST(PlatformPrint, MessagesAndErrorMessagesAreLinesOnStandardOutput)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    // runInChild captures the child's standard output, so error messages must appear there too,
    // each followed by a newline.
    const auto result = tromvelix::test::runInChild([] {
        platformInterface->printMessage("first");
        platformInterface->printErrorMessage("second");
    });
    EXPECT_EQ(result.output, "first\nsecond\n");
}

// resizeSignal(old, oldSize, newSize) grows from null with zeroed samples, keeps the first oldSize
// samples when growing and zeroes the rest, and frees the buffer and returns null at size zero,
// leaving no live blocks.
TEST(ResizeSignal, GrowsWithZeroesKeepsOldSamplesAndShrinksToNull)
{
    CountingPlatform platform;
    ScopedPlatform scope(platform);
    patchrt::SampleValue* signal = patchrt::resizeSignal(nullptr, 0, 4);
    ASSERT_NE(signal, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(signal[i], 0.0);
        signal[i] = i + 1;
    }
    signal = patchrt::resizeSignal(signal, 4, 64);
    EXPECT_EQ(signal[3], 4.0);
    for (int i = 4; i < 64; ++i)
        ASSERT_EQ(signal[i], 0.0);
    signal = patchrt::resizeSignal(signal, 64, 0);
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(platform.liveBlocks(), 0u);
}

} // namespace
