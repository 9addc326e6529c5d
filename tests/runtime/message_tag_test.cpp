/*
 * Pins messageTagHash to fixed tags and checks that it agrees at compile time and run time. The
 * "AB" case shows the rule: each byte, taken as a signed char, is added to the running tag times
 * 65599, wrapping at 32 bits. That is why "\x80" gives 0xFFFFFF80.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/events/message_tag.h"

namespace {

using patchrt::MessageTag;
using patchrt::messageTagHash;

struct TagCase {
    std::string name;
    MessageTag tag;
};

TEST(MessageTagHash, KnownNamesHashToTheirTags)
{
    const TagCase cases[] = {
        {"", 0x00000000u},
        {"Trig", 0x7CC8805Cu},
        {"midiNotes", 0x9D2E6FE0u},
        {"Refresh Trig Points", 0x68C9FEC2u},
        {"GroupRms", 0xC5157D59u},
        {"\x80", 0xFFFFFF80u}, // a byte above 0x7F counts as negative
        {"\xff", 0xFFFFFFFFu},
        {"A", 0x41u},
        {"AB", 0x41u * 65599u + 0x42u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageTagHash(c.name.c_str()), c.tag) << '"' << c.name << '"';
}

TEST(MessageTagHash, HighBytesWrapAt32Bits)
{
    // -128 + (-128 * 65599) computed modulo 2^32 by hand.
    const MessageTag expected = static_cast<MessageTag>(static_cast<std::uint64_t>(-128LL - 128LL * 65599LL));
    EXPECT_EQ(messageTagHash("\x80\x80"), expected);
}

TEST(MessageTagHash, CompileTimeTagEqualsRunTimeTag)
{
    constexpr MessageTag atCompileTime = messageTagHash("Left Trig Points");
    static_assert(messageTagHash("Trig") == 0x7CC8805Cu);
    static_assert(messageTagHash("\x80") == 0xFFFFFF80u);
    // Building the name at run time keeps this hash from being folded into a constant.
    std::string runtimeName = "Left Trig";
    runtimeName += " Points";
    EXPECT_EQ(messageTagHash(runtimeName.c_str()), atCompileTime);
}

} // namespace
