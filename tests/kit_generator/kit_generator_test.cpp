// Runs the default kit's generator as the install script does and checks what it writes: the kit
// folder layout, every WAV file's header and sound, the kit file, and that two runs agree byte for
// byte.

#include "wav_reader.h"
#include "xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace fs = std::filesystem;
using namespace kitgen_test;

namespace {
// The sample-buffer ids in slot order.
const std::vector<std::string> sampleIds{
    "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L",
    "TRIG_08L", "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R",
    "TRIG_07R", "TRIG_08R", "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R", "COUNTA_1",
    "COUNTA_2", "COUNTA_3", "COUNTA_4", "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4",
};

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty vector, which the
// byte-comparison test checks for.
std::vector<std::uint8_t> readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the generator binary whose path the build defines, through the shell. On POSIX the wait
// status is decoded to the exit code, and a run that did not exit normally (for example, one
// killed by a signal) gives -1. Elsewhere the system's result is returned as it is.
int runGenerator(const std::string& arguments)
{
    const std::string command = std::string("\"") + TROMVELIX_KIT_GENERATOR + "\" " + arguments;
    const int status = std::system(command.c_str());
#ifdef WEXITSTATUS
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    return status;
#endif
}

// Paths go to the shell in double quotes, so a temporary folder whose name has spaces stays one
// argument.
std::string quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

class KitGeneratorTest : public testing::Test {
protected:
    // Both generator runs happen once, before any test of the suite, into the sibling folders
    // first and second; each test then only reads what they left and asserts on the stored status.
    static void SetUpTestSuite()
    {
        // CTest runs each case in its own process, several at once: every process gets its own folder.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The steady-clock count and a random number together keep parallel processes from sharing
        // a folder.
        root = fs::temp_directory_path() /
               ("tromvelix_kit_generator_test_" + std::to_string(stamp) + "_" + std::to_string(std::random_device()()));
        fs::create_directories(root);
        firstRunStatus = runGenerator(quoted(root / "first"));
        secondRunStatus = runGenerator(quoted(root / "second"));
    }

    static void TearDownTestSuite()
    {
        // The error code keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static fs::path kitFolder() { return root / "first" / "Morrowcast"; }
    static fs::path sampleFile(const std::string& id) { return kitFolder() / "Kit01" / (id + ".wav"); }

    static fs::path root;
    static int firstRunStatus;
    static int secondRunStatus;
};

// The statuses start at -1, so a test whose setup never ran the generator fails its first
// assertion.
fs::path KitGeneratorTest::root;
int KitGeneratorTest::firstRunStatus = -1;
int KitGeneratorTest::secondRunStatus = -1;

// Lists the names of the direct entries only, files and folders alike; the set makes the
// comparison ignore listing order.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(KitGeneratorTest, WritesTheKitFileAndOneWavPerSampleIdInAKitFolder)
{
    ASSERT_EQ(firstRunStatus, 0);
    EXPECT_EQ(namesIn(root / "first"), (std::set<std::string>{"Morrowcast"}));
    EXPECT_EQ(namesIn(kitFolder()), (std::set<std::string>{"Kit01", "Kit01.xml"}));
    std::set<std::string> expected;
    for (const auto& id : sampleIds)
        expected.insert(id + ".wav");
    EXPECT_EQ(namesIn(kitFolder() / "Kit01"), expected);
}

TEST_F(KitGeneratorTest, EverySampleIsAValidCleanStereoOneShot)
{
    ASSERT_EQ(firstRunStatus, 0);
    for (const auto& id : sampleIds) {
        SCOPED_TRACE(id);
        const auto wav = readWav(readBytes(sampleFile(id)));
        // An empty error string means the reader accepted the header and chunks.
        ASSERT_EQ(wav.error, "");
        EXPECT_EQ(wav.channels, 2);
        EXPECT_TRUE(wav.sampleRate == 44100 || wav.sampleRate == 48000) << wav.sampleRate;

        // rfind at position 0 is a prefix test: COUNT samples must stay under one second, and all
        // the others under two.
        const bool isCount = id.rfind("COUNT", 0) == 0;
        // For example, 24000 frames at 48000 Hz is 0.5 s, which passes both bounds.
        const double seconds = static_cast<double>(wav.frames()) / wav.sampleRate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, isCount ? 1.0 : 2.0);

        double peak = 0.0;
        for (const auto& channel : wav.samples) {
            double sumOfSquares = 0.0;
            for (float value : channel) {
                ASSERT_TRUE(std::isfinite(value));
                peak = std::max(peak, static_cast<double>(std::fabs(value)));
                sumOfSquares += static_cast<double>(value) * value;
            }
            // Both channels sound: a voice plays channel 0 left and channel 1 right.
            EXPECT_GT(std::sqrt(sumOfSquares / static_cast<double>(channel.size())), 0.01);

            // Starts and ends on silence, and gets there smoothly: no click when a voice starts
            // the sample or reaches its end.
            EXPECT_LT(std::fabs(channel.front()), 1.0e-4f);
            EXPECT_LT(std::fabs(channel.back()), 1.0e-4f);
            // Checks frames 1 to 7 from each end: at the start the signal may change by up to 0.25
            // per frame, but at the tail it must change by less than 0.01 per frame.
            for (std::size_t f = 1; f < 8; ++f) {
                EXPECT_LT(std::fabs(channel[f] - channel[f - 1]), 0.25f) << "frame " << f;
                EXPECT_LT(std::fabs(channel[channel.size() - f] - channel[channel.size() - f - 1]), 0.01f)
                    << "frame from end " << f;
            }
        }
        // Peak-normalised with headroom.
        EXPECT_GT(peak, 0.5);
        EXPECT_LT(peak, 0.9);
    }
}

TEST_F(KitGeneratorTest, KitFileNamesEverySampleAndGroupWithSaneMixValues)
{
    ASSERT_EQ(firstRunStatus, 0);
    const auto bytes = readBytes(kitFolder() / "Kit01.xml");
    const auto document = parseXml(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(document.error, "");

    const auto& root = document.root;
    // A missing provider compares as an empty string, so the check fails rather than throwing from
    // at.
    EXPECT_EQ(root.attributes.count("provider") ? root.attributes.at("provider") : "", "Morrowcast");
    EXPECT_FALSE(root.attributes.count("name") == 0 || root.attributes.at("name").empty());

    const auto samplesElements = root.childrenNamed("SAMPLES");
    ASSERT_EQ(samplesElements.size(), 1u);
    const auto samples = samplesElements.front()->childrenNamed("SAMPLE");
    ASSERT_EQ(samples.size(), sampleIds.size());

    std::set<int> groupsUsed;
    for (std::size_t slot = 0; slot < samples.size(); ++slot) {
        const auto& a = samples[slot]->attributes;
        SCOPED_TRACE(sampleIds[slot]);
        // Absent numbers would count as 1 (1 dB, pan 1, a semitone up): every one must be given.
        for (const char* key : {"id", "group", "gain", "pan", "pitch"})
            ASSERT_EQ(a.count(key), 1u) << key;
        EXPECT_EQ(a.at("id"), sampleIds[slot]);
        // A non-numeric value makes stoi throw, and the test framework reports that as a failure
        // of this test.
        const int group = std::stoi(a.at("group"));
        EXPECT_GE(group, 1);
        EXPECT_LE(group, 8);
        groupsUsed.insert(group);
        const double gain = std::stod(a.at("gain")), pan = std::stod(a.at("pan")), pitch = std::stod(a.at("pitch"));
        EXPECT_GE(gain, -24.0);
        EXPECT_LE(gain, 0.0);
        EXPECT_GE(pan, -1.0);
        EXPECT_LE(pan, 1.0);
        EXPECT_GE(pitch, -12.0);
        EXPECT_LE(pitch, 12.0);
    }
    // Every group lies between 1 and 8, so seeing eight distinct values means each group holds at
    // least one sample.
    EXPECT_EQ(groupsUsed.size(), 8u) << "every group holds a sample";

    const auto groupsElements = root.childrenNamed("GROUPS");
    ASSERT_EQ(groupsElements.size(), 1u);
    const auto groups = groupsElements.front()->childrenNamed("GROUP");
    ASSERT_EQ(groups.size(), 8u);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Groups must appear in id order, 1 to 8; at throws, failing the test, when an id or name
        // is missing.
        EXPECT_EQ(groups[g]->attributes.at("id"), std::to_string(g + 1));
        EXPECT_FALSE(groups[g]->attributes.at("name").empty());
    }
}

TEST_F(KitGeneratorTest, TwoRunsWriteIdenticalBytes)
{
    ASSERT_EQ(firstRunStatus, 0);
    ASSERT_EQ(secondRunStatus, 0);
    // The paths are relative to each run's root, so the same list reads from both first and
    // second.
    std::vector<fs::path> files{fs::path("Morrowcast") / "Kit01.xml"};
    for (const auto& id : sampleIds)
        files.push_back(fs::path("Morrowcast") / "Kit01" / (id + ".wav"));
    for (const auto& file : files) {
        const auto first = readBytes(root / "first" / file);
        // An empty first file would match an empty or missing second one, so emptiness is checked
        // on its own.
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_TRUE(first == readBytes(root / "second" / file)) << file << " differs between runs";
    }
}

TEST_F(KitGeneratorTest, FailsWithoutADestinationOrWhenItCannotWrite)
{
    // With no destination argument the generator must exit with 2; with a destination it cannot
    // write to, it must exit with 1.
    EXPECT_EQ(runGenerator(""), 2);
    // A plain file where the destination folder should be.
    const auto blocker = root / "blocker";
    // The temporary stream writes one character and closes at the end of the statement, before the
    // generator runs.
    std::ofstream(blocker) << "x";
    EXPECT_EQ(runGenerator(quoted(blocker)), 1);
}

TEST(XmlReaderTest, RejectsWhatIsNotWellFormed)
{
    // Each case pairs a text with whether the reader must accept it: one well-formed document,
    // then crossed tags, an unquoted attribute, a repeated attribute, a bare ampersand, two roots
    // and an unclosed element.
    const struct {
        const char* text;
        bool wellFormed;
    } cases[]{
        {"<?xml version=\"1.0\"?>\n<A b=\"1\"><C/></A>\n", true},
        {"<A><B></A></B>", false},
        {"<A b=1/>", false},
        {"<A b=\"1\" b=\"2\"/>", false},
        {"<A b=\"x & y\"/>", false},
        {"<A/><B/>", false},
        {"<A>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseXml(c.text).error.empty(), c.wellFormed) << c.text;
}
} // namespace
