// Files that could hold a thread of the plug-in for ever: FIFOs where it expects its own files (a
// reader opening one waits until some writer opens it too) and samples that a parser could spend
// minutes in. Building an instance, loading its kit and closing it must all end promptly, and
// closing must never need the forced end of the kit worker, which takes the host down with it.

#include "platform/read_only_file.h"
#include "processor/constants/patcher_description.h"
#include "processor/data_folders.h"
#include "processor/plugin/custom_audio_processor.h"
#include "processor/settings/plugin_settings.h"
#include "tests/plugin/kits/kit_library_folder.h"
#include "tests/plugin/kits/wav_bytes.h"
#include "tests/plugin/support/log_lines.h"
#include "tests/support/event_patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
using namespace tromvelix::test;
using Clock = std::chrono::steady_clock;

// Far more than anything here needs, also on a busy machine; past it the test lets blocked readers
// go and fails.
constexpr auto kPatience = std::chrono::milliseconds(eventPatienceMs);

class BlockingFilesThreads : public ::testing::Test {
protected:
    KitLibraryFolder library;
    std::vector<juce::File> fifos;

    void makeFifo(const juce::File& file)
    {
#if JUCE_WINDOWS
        GTEST_SKIP() << "FIFOs are a POSIX thing";
#else
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
        fifos.push_back(file);
#endif
    }

    // The default kit, its samples given by `sampleAt` (slot -> bytes); an empty text makes a FIFO.
    void writeDefaultKit(const std::function<std::string(int)>& sampleAt)
    {
        const auto kit =
            library.writeKitFile("Morrowcast", "Kit01", kitXml("Morrowcast", "Kit01", samplesForSlots(allSlots())));
        for (int slot = 0; slot < 28; ++slot) {
            const auto file = kit.getSiblingFile("Kit01").getChildFile(slotIds()[slot] + ".wav");
            const auto bytes = sampleAt(slot);
            if (bytes.empty())
                makeFifo(file);
            else
                ASSERT_TRUE(file.getParentDirectory().createDirectory() &&
                            file.replaceWithData(bytes.data(), bytes.size()));
        }
    }

    // Runs `body` on this (the message) thread. When it has not ended within kPatience, a watcher
    // opens every FIFO for writing and closes it again, over and over, which lets a reader stuck
    // in one go on, so that a test of a fault ends and fails instead of hanging. True when the
    // body ended in time.
    bool endsInTime(const std::function<void()>& body)
    {
        std::atomic<bool> done{false};
        std::atomic<bool> late{false};
        std::thread watcher([&] {
            const auto deadline = Clock::now() + kPatience;
            while (!done.load()) {
                if (Clock::now() > deadline) {
                    late.store(true);
#if !JUCE_WINDOWS
                    for (const auto& fifo : fifos)
                        if (const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                            ::close(fd);
#endif
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        body();
        done.store(true);
        watcher.join();
        return !late.load();
    }
};

TEST_F(BlockingFilesThreads, NeitherBuildingNorClosingAnInstanceWaitsOnWhatItsFilesHold)
{
    const auto settingsFile = getUserDataFolder().getChildFile("settings.xml");
    const auto presetFile = getUserPresetsFolder().getChildFile("Odd.preset");
    const auto plainSample =
        wav::riffWave(wav::formatChunk(1, 2, 48000, 16) + wav::chunk("data", wav::pcm16({100, -100})));
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"a FIFO as a kit file", [&] { makeFifo(library.getKitsFolder().getChildFile("Some/Trap.xml")); }},
        {"a FIFO as the settings file", [&] { makeFifo(settingsFile); }},
        {"a FIFO as a preset", [&] { makeFifo(presetFile); }},
        {"a FIFO named like a sample",
         [&] { writeDefaultKit([&](int slot) { return slot == 0 ? std::string() : plainSample; }); }},
        {"samples whose smpl chunk claims fifty million loops",
         [&] { writeDefaultKit([](int) { return wav::sampleWithEndlessLoops(); }); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        library.getKitsFolder().deleteRecursively();
        settingsFile.deleteFile();
        presetFile.deleteFile();
        fifos.clear();
        c.arrange();

        LogLines log;
        const bool inTime = endsInTime([&] {
            auto processor = std::make_unique<CustomAudioProcessor>(patcherDescription);
            processor->selectPreset(presetFile);
            // Closed in the middle of loading the default kit, when there is one.
            auto& kits = processor->getKitManager();
            const auto loadStarts = Clock::now() + kPatience;
            while (kits.findKit("Morrowcast", "Kit01") && kits.getLoadState() == KitManager::idle &&
                   Clock::now() < loadStarts)
                std::this_thread::yield();

            processor.reset();
        });
        EXPECT_TRUE(inTime);
        // The worker ended by itself: the framework ends it by force only once its stop wait is
        // over, and says so in the log.
        EXPECT_FALSE(log.get().contains(LogLines::threadEndedByForce));
        // The settings are written on release, but never over a FIFO in their place.
        const bool settingsInTheWay = std::find(fifos.begin(), fifos.end(), settingsFile) != fifos.end();
        EXPECT_EQ(ReadOnlyFile::openRegular(settingsFile) != nullptr, !settingsInTheWay);
    }
}
} // namespace
