// The saved state's exact bytes, against text written out by hand.

#include "tests/plugin/state/saved_work_fixture.h"
#include "tests/plugin/state/small_parameter_processor.h"

#include "processor/state/state_blob.h"

namespace {
// Copies exactly getSize() bytes into the string, so a zero byte inside or at the end of the block
// is compared like any other byte rather than ending the text.
std::string bytesOf(const juce::MemoryBlock& block)
{
    return {static_cast<const char*>(block.getData()), block.getSize()};
}

class StateFormatTest : public SavedWorkFixture {
protected:
    void SetUp() override
    {
        // The fixture's own preparation runs first, then eight parameters are set; the first
        // test's expected text names five of them plus "Quant_Off", which is left at 0.0 here, and
        // none of "Fader", "Looper Enable" or "Looper Bars".
        SavedWorkFixture::SetUp();
        processor.set("Base Note", 48.0f);
        processor.set("Gain", -32.0f);
        processor.set("Spread", 0.25f);
        processor.set("Quantize", 3.0f);
        processor.set("Quant_Ext", 1.0f);
        processor.set("Fader", 0.75f);
        processor.set("Looper Enable", 1.0f);
        processor.set("Looper Bars", 2.0f);
    }

    SmallParameterProcessor processor;
};

TEST_F(StateFormatTest, BlobIsTheDeclaredXmlTextWithoutThePerformanceControls)
{
    // PARAM elements come out sorted by id in byte order, not in the order SetUp set them
    // ("Quant_" sorts before "Quanti" because '_' is below 'i'); every line ends in CRLF, a blank
    // line follows the declaration, and whole numbers keep one decimal, as 48 gives "48.0".
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "\r\n"
                                 "<TROMVELIX provider=\"Morrowcast\" kit=\"Kit01\">\r\n"
                                 "  <PARAM id=\"Base Note\" value=\"48.0\"/>\r\n"
                                 "  <PARAM id=\"Gain\" value=\"-32.0\"/>\r\n"
                                 "  <PARAM id=\"Quant_Ext\" value=\"1.0\"/>\r\n"
                                 "  <PARAM id=\"Quant_Off\" value=\"0.0\"/>\r\n"
                                 "  <PARAM id=\"Quantize\" value=\"3.0\"/>\r\n"
                                 "  <PARAM id=\"Spread\" value=\"0.25\"/>\r\n"
                                 "</TROMVELIX>\r\n";

    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    EXPECT_EQ(bytesOf(blob), expected); // no terminating zero, no header
}

TEST_F(StateFormatTest, LongAttributeListsWrapAndOtherCharactersAreEscaped)
{
    processor.kitProvider = "Provider & Sons, Makers of Very Long Names Ltd.";
    processor.kitFile = juce::File(juce::String::fromUTF8("/kits/x/Kit \xc3\x98"
                                                          "1.v2.xml"));

    // The provider's '&' becomes "&amp;", the file name's non-ASCII character becomes a numeric
    // reference, and the too-long tag wraps with "kit" indented 11 spaces, the length of
    // "<TROMVELIX ", so it lines up under "provider".
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "\r\n"
                                 "<TROMVELIX provider=\"Provider &amp; Sons, Makers of Very Long Names Ltd.\"\r\n"
                                 "           kit=\"Kit &#216;1.v2\">\r\n";

    // Only this prefix is compared, since the PARAM lines after it are the same as in the first
    // test.
    const auto text = bytesOf(stateToBlob(processor.captureState()));
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST_F(StateFormatTest, EmptyTreeGivesEmptyBlob)
{
    // An invalid tree yields zero bytes, not even an XML declaration.
    EXPECT_EQ(stateToBlob(juce::ValueTree()).getSize(), 0u);
}

TEST_F(StateFormatTest, KitNameIsTheFileNameUpToItsLastDot)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/kits/Morrowcast/Kit01.xml", "Kit01"},
        {"/kits/Morrowcast/Kit.01.xml", "Kit.01"},
        {"/kits/Morrowcast/Kit01", "Kit01"},
        {"/kits/Morrow.cast/Kit01", "Kit01"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kitNameOfFile(c.path[0] == 0 ? juce::File() : juce::File(c.path)), juce::String(c.name)) << c.path;
}

TEST_F(StateFormatTest, PresetFileHoldsTheSameBytesAsTheBlob)
{
    const auto state = processor.captureState();
    const auto target = root.getChildFile("a.preset");
    ASSERT_TRUE(writeStateFile(state, target));

    juce::MemoryBlock onDisk;
    ASSERT_TRUE(target.loadFileAsData(onDisk));
    // Comparing against the blob's bytes shows the file gets the same text with nothing prepended.
    EXPECT_EQ(bytesOf(onDisk), bytesOf(stateToBlob(state))); // no byte-order mark either
    EXPECT_TRUE(readStateFile(target).isEquivalentTo(state));

    // The temporary preset is created in the system temp folder as "temp_*.preset" and is deleted
    // at the end of this test.
    const auto temporary = writeStateToPresetFile(state);
    ASSERT_TRUE(temporary.existsAsFile());
    EXPECT_TRUE(temporary.getFileName().startsWith("temp_"));
    EXPECT_EQ(temporary.getFileExtension(), ".preset");
    EXPECT_EQ(temporary.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
    EXPECT_EQ(temporary.loadFileAsString(), target.loadFileAsString());
    temporary.deleteFile();
}
} // namespace

namespace {
TEST(StateTextTest, UnescapedUtf8ReadsAsWritten)
{
    // Raw multi-byte UTF-8 in attributes, with no character references, must read back as the same
    // characters.
    const std::string text = "<TROMVELIX provider=\"Fj\xc3\xa4ll \xe2\x99\xab\" kit=\"Kit \xf0\x9f\x8e\xb5\"/>";
    const auto state = stateFromBlob(text.data(), text.size());
    EXPECT_EQ(state["provider"].toString(), juce::String::fromUTF8("Fj\xc3\xa4ll \xe2\x99\xab"));
    EXPECT_EQ(state["kit"].toString(), juce::String::fromUTF8("Kit \xf0\x9f\x8e\xb5"));
}

// Text editors save with a byte-order mark, and some in UTF-16; what they save reads as the same
// state, as a blob and as a preset file alike.
std::string withByteOrderMark(const juce::String& text, const char* form)
{
    const std::string name(form);
    if (name == "UTF-8")
        return "\xef\xbb\xbf" + text.toStdString();
    const bool little = name == "UTF-16LE";
    std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
    // Walks the UTF-16 code units up to the terminating zero, writing each as two bytes in the
    // marked order; '<' (0x003C) becomes 3C 00 little-endian and 00 3C big-endian, and a four-byte
    // UTF-8 character becomes two units.
    for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit) {
        const auto low = (char)(*unit & 0xff), high = (char)(*unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

TEST(StateTextTest, TextWithAByteOrderMarkReadsAsWithout)
{
    // The declaration says UTF-8 even when the bytes are UTF-16, so each form reads correctly only
    // when the byte-order mark decides the encoding instead of the declaration.
    const auto text = juce::String::fromUTF8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                             "<TROMVELIX provider=\"Fj\xc3\xa4ll\" kit=\"Kit \xf0\x9f\x8e\xb5\">\r\n"
                                             "  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n</TROMVELIX>\r\n");
    const auto plain = stateFromBlob(text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE(plain.isValid());

    // One temporary file is overwritten in each form, so every read sees only that form's bytes.
    juce::TemporaryFile preset(".preset");
    for (const auto* form : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        SCOPED_TRACE(form);
        const auto bytes = withByteOrderMark(text, form);
        EXPECT_TRUE(stateFromBlob(bytes.data(), bytes.size()).isEquivalentTo(plain));
        ASSERT_TRUE(preset.getFile().replaceWithData(bytes.data(), bytes.size()));
        EXPECT_TRUE(readStateFile(preset.getFile()).isEquivalentTo(plain));
    }
}

// The framework's reader parses what an unknown entity expands to as markup and steps past broken
// character references, reading beyond its text; only the references XML defines without a
// document type are read.
TEST(StateTextTest, OnlyTheReferencesXmlDefinesAreRead)
{
    const struct {
        const char* provider;
        bool read;
    } cases[] = {
        {"a &amp; b &lt;&gt; &quot;&apos;", true},
        {"&#65;&#x42;&#X43;&#x10FFFF;", false}, // "&#X" is not XML
        {"&#65;&#x42;&#x10FFFF;", true},
        {"&#0;", false},
        {"&#xD800;", false},
        {"&#x110000;", false},
        {"&#12345678;", false},
        {"&#;", false},
        {"&#x\x01;", false},
        {"&nbsp;", false},
        {"&amp", false},
        {"tail &", false},
    };
    for (const auto& c : cases) {
        const auto text = std::string("<TROMVELIX provider=\"") + c.provider + "\" kit=\"k\"/>";
        EXPECT_EQ(stateFromBlob(text.data(), text.size()).isValid(), c.read) << c.provider;
    }
}
} // namespace
