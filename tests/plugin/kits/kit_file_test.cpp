/*
 * Tests how KitFile::parse turns kit text or raw bytes into a provider, a name, per-id sample
 * values and group names. Also tests how KitSampleValues::fromFile turns the numbers read into
 * values for the patch. Broken XML, bad encodings, duplicate attributes, too many elements and too
 * much text all read with an empty provider, never with a guessed one. Numbers saturate rather
 * than wrap.
 */
#include "processor/kits/kit_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {
// The root is called "ANY" and one sample "X", so only the attributes and the nesting under
// SAMPLES decide what is read.
TEST(KitFile, ReadsProviderNameAndSamplesByIdWhateverTheElementNames)
{
    const auto kit = KitFile::parse(R"(<ANY provider="Morrowcast" name="First Kit">
        <SAMPLES>
          <X id="TRIG_01L" group="2" gain="-3" pan="-0.5" pitch="1.5"/>
          <SAMPLE id="TRIG_02L"/>
        </SAMPLES>
      </ANY>)");

    EXPECT_EQ(kit.getProvider(), "Morrowcast");
    EXPECT_EQ(kit.getName(), "First Kit");
    // fromFile takes group, gain, pan and pitch in that order, matching the attribute values 2,
    // -3, -0.5 and 1.5.
    EXPECT_EQ(kit.findSample("TRIG_01L"), KitSampleValues::fromFile(2, -3, -0.5, 1.5));
    // Each absent number counts as 1.
    EXPECT_EQ(kit.findSample("TRIG_02L"), KitSampleValues::fromFile(1, 1, 1, 1));
    // Ids compare exactly.
    EXPECT_FALSE(kit.findSample("trig_01l").has_value());
    EXPECT_FALSE(kit.findSample("TRIG_03L").has_value());
}

TEST(KitFile, ProcessingInstructionsNeitherHangTheReaderNorChangeTheKit)
{
    // Both of these once kept the reader going round for ever; the second is no XML at all.
    EXPECT_EQ(KitFile::parse("<?xml version=\"1.0\"?><KIT provider=\"P\"><?pi x?>text<SAMPLES/></KIT>").getProvider(),
              "P");
    // Not well-formed, so the provider reads as empty even though the root starts like a kit.
    EXPECT_EQ(KitFile::parse("<KIT provider=\"P\"><an\" <?xml version= \"?>\ng</KIT>").getProvider(), "");
    // A broken character reference at the very end once sent the reader past the end of the text.
    EXPECT_EQ(KitFile::parse("<KIT provider=\"P\"><A>x&#X").getProvider(), ""); // unclosed, so no kit
    // An XML declaration that names an encoding, ahead of the root, is accepted.
    EXPECT_EQ(
        KitFile::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KIT provider=\"Morrowcast\"/>").getProvider(),
        "Morrowcast");
}

TEST(KitFile, BytesThatAreNotUtf8ReadAsAnEmptyKitAndUtf16IsConverted)
{
    // Each string is malformed UTF-8 of the kind its comment names. The size is passed so the
    // bytes reach the parser exactly as written.
    for (const std::string invalid : {"<KIT provider=\"P\">\xca\xca<SAMPLES/></KIT>", // no continuation
                                      "<KIT provider=\"P\"/>\xf4",                    // truncated
                                      "<KIT provider=\"\xe0\x8f\x8d\"/>",             // overlong
                                      "<KIT provider=\"\xed\xa0\x80\"/>",             // surrogate
                                      "<KIT provider=\"\xf8\x88\x80\x80\x80\"/>"})    // past U+10FFFF
    {
        EXPECT_EQ(KitFile::parse(invalid.data(), invalid.size()).getProvider(), "");
    }

    const char valid[] = "<KIT provider=\"Caf\xc3\xa9\"/>";
    // The two bytes after "Caf" form one valid UTF-8 character, so the expected value is the same
    // bytes decoded by JUCE.
    EXPECT_EQ(KitFile::parse(valid, sizeof(valid) - 1).getProvider(), juce::String::fromUTF8("Caf\xc3\xa9"));

    // Little-endian UTF-16 written byte by byte after its byte-order mark, with each ASCII
    // character followed by a zero byte.
    const unsigned char utf16[] = {0xff, 0xfe, '<', 0, 'K', 0, ' ', 0, 'p', 0, 'r', 0, 'o', 0, 'v', 0, 'i', 0,
                                   'd',  0,    'e', 0, 'r', 0, '=', 0, '"', 0, 'P', 0, '"', 0, '/', 0, '>', 0};
    EXPECT_EQ(KitFile::parse(utf16, sizeof(utf16)).getProvider(), "P");

    // A byte-order mark, then the text in UTF-16 of either byte order.
    const auto utf16Bytes = [](const std::u16string& text, bool bigEndian) {
        std::string bytes;
        // The mark is put in front of the text, so every unit, the mark included, is split into a
        // high byte and a low byte.
        for (const auto unit : u"\xfeff" + text) {
            const char high = (char)(unit >> 8), low = (char)(unit & 0xff);
            // Big-endian puts the high byte first; little-endian puts the low byte first.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* provider;
    } marked[] = {
        {"UTF-8 mark", "\xef\xbb\xbf<KIT provider=\"P\"/>", "P"},
        {"UTF-16 big-endian", utf16Bytes(u"<KIT provider=\"P\"/>", true), "P"},
        {"UTF-16 with a lone surrogate", utf16Bytes(u"<KIT provider=\"P\xd800\"/>", false), ""},
        {"UTF-16 mark after the start", std::string("<KIT provider=\"P\"/>\xff\xfe"), ""},
    };
    // A lone surrogate, or a mark that is not at the start, makes the text unreadable, so those
    // two cases expect an empty provider.
    for (const auto& c : marked) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KitFile::parse(c.bytes.data(), c.bytes.size()).getProvider(), c.provider);
    }
}

TEST(KitFile, DamagedOrOversizedFilesReadAsAnEmptyKit)
{
    std::string wide = "<KIT provider=\"P\"><SAMPLES>";
    // Six hundred SAMPLE elements, which counts as too many elements for one kit.
    for (int i = 0; i < 600; ++i)
        wide += "<SAMPLE/>";
    wide += "</SAMPLES></KIT>";

    // Each case could yield a provider if read leniently (P, or Q for the repeated attribute); all
    // must read as empty instead.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside the root's opening tag", "<KIT provider=\"P\" name=\"N\""},
        {"an attribute given twice", "<KIT provider=\"P\" provider=\"Q\"/>"},
        {"an unfinished processing instruction", "<KIT provider=\"P\"><?pi</KIT>"},
        {"too many elements", wide},
        {"larger than any kit", "<KIT provider=\"P\">" + std::string(2 * 1024 * 1024, ' ') + "</KIT>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KitFile::parse(c.bytes.data(), c.bytes.size()).getProvider(), "");
    }
}

TEST(KitFile, TextThatIsNotAKitReadsAsAnEmptyKit)
{
    // Empty text, plain text, an attribute cut off and stray brackets all give a kit with no
    // provider, name, samples or groups.
    for (const char* text : {"", "not xml at all", "<KIT provider=", "<<>>"}) {
        SCOPED_TRACE(text);
        const auto kit = KitFile::parse(text);
        EXPECT_EQ(kit.getProvider(), "");
        EXPECT_EQ(kit.getName(), "");
        EXPECT_FALSE(kit.findSample("TRIG_01L").has_value());
        EXPECT_TRUE(kit.getGroupNames().isEmpty());
    }
}

TEST(KitFile, GroupNamesLandAtTheirNumberWhenThatPlaceExists)
{
    struct Case {
        const char* groups;
        juce::StringArray expected;
    };
    // As these cases show, an id below 1 is dropped, an id whose place already exists overwrites
    // it, and any larger id is added at the end. In the fourth case Five lands at position 1 and
    // Two then overwrites it. The huge id saturates and is added at the end, while its negative
    // twin is dropped.
    const Case cases[] = {
        {R"(<G id="1" name="Kick"/><G id="2" name="Snare"/><G id="3" name="Hats"/>)", {"Kick", "Snare", "Hats"}},
        {R"(<G id="0" name="Zero"/><G id="-4" name="Minus"/><G id="1" name="One"/>)", {"One"}},
        // Id 2 lands at the end (position 0), then id 1 overwrites it.
        {R"(<G id="2" name="Two"/><G id="1" name="One"/>)", {"One"}},
        {R"(<G id="1" name="One"/><G id="5" name="Five"/><G id="2" name="Two"/>)", {"One", "Two"}},
        // A run of digits too long for any number is held at the limit, not wrapped round.
        {R"(<G id="99999999999999999999999" name="Far"/><G id="-99999999999999999999999" name="Below"/>)", {"Far"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        // The group elements here are named G, not GROUP, so only their id and name attributes
        // count.
        const auto kit = KitFile::parse(juce::String("<KIT><GROUPS>") + c.groups + "</GROUPS></KIT>");
        EXPECT_EQ(kit.getGroupNames(), c.expected);
    }
}

TEST(KitSampleValues, FileValuesReachThePatchUnchangedButForNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float finf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        double group, gain, pan, pitch;
        KitSampleValues expected;
    };
    // Values are narrowed from double to float. 1e39 and 1e300 lie past a float's largest value,
    // about 3.4e38, so they become infinities. NaN in all four fields gives neutral().
    const Case cases[] = {
        {"in range", 3, -6, 0.25, -2, {3, -6, 0.25, -2}},
        {"beyond the group controls: two octaves down, -90 dB", 1, -90, 0, -24, {1, -90, 0, -24}},
        {"beyond every patch range too", 12, 40, -7, 400, {12, 40, -7, 400}},
        {"negative and fractional groups", -3, 0, 0, 2.5, {-3, 0, 0, 2.5f}},
        {"not numbers become neutral", nan, nan, nan, nan, KitSampleValues::neutral()},
        {"infinities stay infinities", inf, -inf, inf, -inf, {finf, -finf, finf, -finf}},
        {"past a float's range", 1e300, -1e300, 1e39, -1e39, {finf, -finf, finf, -finf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KitSampleValues::fromFile(c.group, c.gain, c.pan, c.pitch), c.expected);
    }
}

TEST(KitFile, NumbersAreReadFromTheTextHoweverLarge)
{
    struct Case {
        const char* text;
        float gain;
    };
    // Spaces, a sign and an exponent are read. Exponents too long for any integer saturate:
    // -9e9999999999999999999 gives minus infinity and 5e-99999999999 gives 0. Leading zeros in an
    // exponent don't count, so 1e0000000000000000001 is 10. A number is read as far as it goes, so
    // "1e" gives 1 and "-4.5e1junk" gives -45.
    const Case cases[] = {
        {"-3.25", -3.25f},
        {" +2.5e0 ", 2.5f},
        {"-1.5e+1", -15.0f},
        {"-36", -36.0f},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"-1e400", -std::numeric_limits<float>::infinity()},
        {"-9e9999999999999999999", -std::numeric_limits<float>::infinity()},
        {"5e-99999999999", 0.0f},
        {"1e0000000000000000001", 10.0f},
        {"nonsense", 0.0f}, // text that is no number reads as 0
        {"", 0.0f},
        {"1e", 1.0f},
        {"2e-", 2.0f},
        {"-4.5e1junk", -45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto kit =
            KitFile::parse(juce::String("<KIT><SAMPLES><SAMPLE id=\"A\" gain=\"") + c.text + "\"/></SAMPLES></KIT>");
        const auto values = kit.findSample("A");
        // The sample itself exists whatever its gain text says, so a missing one ends this case
        // rather than reading an empty optional.
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->gain, c.gain);
    }
}
} // namespace
