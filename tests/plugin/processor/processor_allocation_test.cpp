#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/plugin/support/test_play_head.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The processor's block function must not allocate, free, lock or write once prepared, whatever
// the host sends, nor notify the host, with or without the editor open. The work runs on a thread
// of its own, as on a host's audio thread, while the test's thread is the message thread that
// drains what the patch sends out after every block (a message thread that keeps up, as it does
// when blocks come at the pace of real time); only the audio thread is counted.
namespace {
constexpr int maxBlock = 512;
using Counts = tromvelix::test::AllocationCounter::Counts;

// Stands in for a plug-in wrapper, which hears the processor as one of its listeners and passes
// what it hears on to the host. It counts what reaches it on the audio thread, apart from the
// echo of the automation that the host applies itself there.
class HostOnTheAudioThread : public juce::AudioProcessorListener {
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        if (index != applying.load())
            note();
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { note(); }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { note(); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { note(); }

    std::atomic<std::thread::id> audioThread{};
    // The parameter whose automation the host is applying at the moment, -1 for none.
    std::atomic<int> applying{-1};
    std::atomic<int> notifications{0};

private:
    void note()
    {
        if (std::this_thread::get_id() == audioThread.load())
            ++notifications;
    }
};

// Hears each time the parameter tree passes a change on to its listeners, which it does under a
// lock of its own.
class TreeListenerCalls : public juce::AudioProcessorValueTreeState::Listener {
public:
    void parameterChanged(const juce::String&, float) override { ++calls; }

    std::size_t calls = 0;
};

class ProcessorAllocationTest : public ::testing::Test {
protected:
    ProcessorAllocationTest()
    {
        for (auto* parameter : processor.getParameters())
            parameters.addParameterListener(idOf(*parameter), &treeListener);
        processor.addListener(&host);
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(48000.0, maxBlock);
        midi.ensureSize(64 * 1024);
        // Start-up: the patch's first events, the first parameter flush, the first sweep of notes.
        for (int i = 0; i < 20; ++i)
            block(maxBlock);
        sweepFader();
        tromvelix::test::dispatchPendingMessages();
    }

    ~ProcessorAllocationTest() override
    {
        processor.removeListener(&host);
        for (auto* parameter : processor.getParameters())
            parameters.removeParameterListener(idOf(*parameter), &treeListener);
    }

    static juce::String idOf(juce::AudioProcessorParameter& parameter)
    {
        return dynamic_cast<juce::RangedAudioParameter&>(parameter).getParameterID();
    }

    void block(int frames)
    {
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, frames);
        processor.processBlock(view, midi);
        if (onAudioThread) {
            drainRequested = true;
            while (drainRequested)
                std::this_thread::yield();
        } else {
            processor.drainPatchEvents();
        }
    }

    // Rises and falls past every trigger point, which plays notes and sends them out.
    void sweepFader()
    {
        auto* fader = processor.getValueTreeState().getParameter("Fader");
        for (int step = 0; step <= 20; ++step) {
            fader->setValue((float)(step % 2 == 0 ? step / 20.0 : 1.0 - step / 20.0));
            block(maxBlock);
        }
    }

    // Every parameter moved, as the wrappers apply host automation: the value, then the
    // listeners; a block after each round. For each host set the framework takes locks of its own,
    // whatever the plug-in does: the parameter's listener lock around its listeners, and the tree
    // state's lock when the tree passes the change on (it does when the value it holds changed,
    // and the first time). What the audio thread locks beyond those is added up per parameter in
    // `extraLocks`; returns the framework's locks in all.
    std::size_t automateEveryParameter(int rounds)
    {
        std::size_t frameworkLocks = 0;
        for (int round = 1; round <= rounds; ++round) {
            for (auto* parameter : processor.getParameters()) {
                const auto index = parameter->getParameterIndex();
                const auto value = (float)((round * 37 + index) % 100) / 100.0f;
                const auto locksBefore = audioThreadCounter->locks();
                const auto treeCallsBefore = treeListener.calls;
                host.applying = index;
                parameter->setValue(value);
                parameter->sendValueChangedMessageToListeners(value);
                host.applying = -1;
                const auto own = 1 + (treeListener.calls - treeCallsBefore);
                extraLocks[(size_t)index] += (long)(audioThreadCounter->locks() - locksBefore) - (long)own;
                frameworkLocks += own;
            }
            block(maxBlock);
        }
        return frameworkLocks;
    }

    // Each parameter whose host sets made the audio thread lock more than the framework's own
    // locks, with the number of those extra locks.
    std::map<std::string, long> parametersWithExtraLocks()
    {
        std::map<std::string, long> found;
        for (auto* parameter : processor.getParameters())
            if (const auto extra = extraLocks[(size_t)parameter->getParameterIndex()]; extra != 0)
                found[idOf(*parameter).toStdString()] = extra;
        return found;
    }

    std::size_t countAllocations(const std::function<void()>& audioThreadWork)
    {
        return countOnAudioThread(audioThreadWork).allocations;
    }

    Counts countOnAudioThread(const std::function<void()>& audioThreadWork)
    {
        std::atomic<bool> finished{false};
        Counts counts;
        onAudioThread = true;
        std::thread audioThread([&] {
            host.audioThread = std::this_thread::get_id();
            // A new thread's first events give it its own slot in the runtime's queues, once.
            block(maxBlock);
            processor.getValueTreeState().getParameter("Spread")->setValue(0.5f);
            block(maxBlock);
            {
                tromvelix::test::AllocationCounter counter;
                audioThreadCounter = &counter;
                audioThreadWork();
                counts = counter.counts();
                audioThreadCounter = nullptr;
            }
            host.audioThread = std::thread::id{};
            finished = true;
        });
        while (!finished) {
            if (drainRequested) {
                processor.drainPatchEvents();
                drainRequested = false;
            }
            std::this_thread::yield();
        }
        audioThread.join();
        onAudioThread = false;
        tromvelix::test::dispatchPendingMessages();
        return counts;
    }

    // Nothing of what the real-time rules forbid, apart from `locks` mutex locks, and no word to
    // the host from the audio thread.
    void expectRealTimeSafe(const Counts& counts, std::size_t locks = 0)
    {
        EXPECT_EQ(host.notifications.load(), 0);
        EXPECT_EQ(counts.allocations, 0u);
        EXPECT_EQ(counts.frees, 0u);
        if (tromvelix::test::AllocationCounter::countsLocks())
            EXPECT_EQ(counts.locks, locks);
        if (tromvelix::test::AllocationCounter::countsWrites())
            EXPECT_EQ(counts.writes, 0u);
    }

    // Host automation with the modified flag off to begin with, so that marking the preset
    // modified is among the work counted; the locks are counted per parameter as well, so that
    // one extra lock for any of them shows.
    void expectAutomationRealTimeSafe()
    {
        processor.selectPreset({});
        tromvelix::test::dispatchPendingMessages();
        ASSERT_FALSE(processor.isDirty());
        std::size_t frameworkLocks = 0;
        const auto counts = countOnAudioThread([&] { frameworkLocks = automateEveryParameter(4); });
        EXPECT_TRUE(processor.isDirty());
        expectRealTimeSafe(counts, frameworkLocks);
        if (tromvelix::test::AllocationCounter::countsLocks())
            EXPECT_EQ(parametersWithExtraLocks(), (std::map<std::string, long>{}));
    }

    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
    juce::AudioProcessorValueTreeState& parameters = processor.getValueTreeState();
    TreeListenerCalls treeListener;
    std::vector<long> extraLocks = std::vector<long>(processor.getParameters().size(), 0);
    const tromvelix::test::AllocationCounter* audioThreadCounter = nullptr;
    tromvelix::test::TestPlayHead playHead;
    HostOnTheAudioThread host;
    juce::AudioBuffer<float> audio{2, maxBlock};
    juce::MidiBuffer midi;
    bool onAudioThread = false;
    std::atomic<bool> drainRequested{false};
};

// Where these fail, the allocations come from inside the runtime and the patch (the real-time
// work on the runtime is separate): the float scratch buffers reshaped for every new block size,
// the engine's event lists growing past their reserve, the voices' data views rebuilt when a
// sample starts, the trigger-point and time-signature lists built afresh. The host adapter and
// the processor themselves allocate nothing here.

TEST_F(ProcessorAllocationTest, TheCounterSeesAllocations)
{
    EXPECT_GT(countAllocations([] { juce::MemoryBlock block(100); }), 0u);
}

TEST_F(ProcessorAllocationTest, EventFreeBlocks)
{
    expectRealTimeSafe(countOnAudioThread([&] {
        for (int i = 0; i < 200; ++i)
            block(maxBlock);
    }));
}

TEST_F(ProcessorAllocationTest, ManyMoreMidiEventsThanAnEarlierVersionReserved)
{
    expectRealTimeSafe(countOnAudioThread([&] {
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 2000; ++i)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, i % 128), i % maxBlock);
            block(maxBlock);
        }
    }));
}

TEST_F(ProcessorAllocationTest, MidiInAndOut)
{
    expectRealTimeSafe(countOnAudioThread([&] {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 600; ++i) // beyond the 256 events an earlier version reserved
                midi.addEvent(juce::MidiMessage::noteOn(1, 36 + i % 60, (juce::uint8)100), i % maxBlock);
            block(maxBlock);
            sweepFader();
        }
    }));
}

// The only locks are the framework's own listener locks, which it takes on every change a host
// applies, whatever the plug-in does.
TEST_F(ProcessorAllocationTest, AutomationOfEveryParameter)
{
    expectAutomationRealTimeSafe();
}

// The editor's controls and LEDs follow the parameters, and its quantize switches act, without
// the audio thread doing any of their work or telling the host anything on their behalf.
TEST_F(ProcessorAllocationTest, AutomationOfEveryParameterWithTheEditorOpen)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    tromvelix::test::dispatchPendingMessages();
    expectAutomationRealTimeSafe();
    editor.reset();
}

TEST_F(ProcessorAllocationTest, TransportChanges)
{
    expectRealTimeSafe(countOnAudioThread([&] {
        for (int i = 0; i < 50; ++i) {
            playHead.setTransport(90.0 + i, i % 2 == 0, i * 0.5, 3 + i % 4, i % 3 == 0 ? 8 : 4);
            block(maxBlock);
        }
    }));
}

TEST_F(ProcessorAllocationTest, BlockSizesFromOneToThePreparedMaximum)
{
    expectRealTimeSafe(countOnAudioThread([&] {
        for (int frames = 1; frames <= maxBlock; frames += 7)
            block(frames);
        for (int frames = maxBlock; frames >= 1; frames /= 2)
            block(frames);
    }));
}
} // namespace
