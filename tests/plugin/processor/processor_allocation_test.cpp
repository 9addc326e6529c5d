#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/plugin/support/test_play_head.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The processor's block function must not allocate once prepared, whatever the host sends.
// The work runs on a thread of its own, as on a host's audio thread, while the test's thread is
// the message thread that drains what the patch sends out after every block (a message thread
// that keeps up, as it does when blocks come at the pace of real time); only the audio thread is
// counted.
namespace
{
constexpr int maxBlock = 512;

class ProcessorAllocationTest : public ::testing::Test
{
protected:
    ProcessorAllocationTest()
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, maxBlock);
        midi.ensureSize (64 * 1024);
        // Start-up: the patch's first events, the first parameter flush, the first sweep of notes.
        for (int i = 0; i < 20; ++i)
            block (maxBlock);
        sweepFader();
        tromvelix::test::dispatchPendingMessages();
    }

    void block (int frames)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, frames);
        processor.processBlock (view, midi);
        if (onAudioThread)
        {
            drainRequested = true;
            while (drainRequested)
                std::this_thread::yield();
        }
        else
        {
            processor.drainPatchEvents();
        }
    }

    // Rises and falls past every trigger point, which plays notes and sends them out.
    void sweepFader()
    {
        auto* fader = processor.getValueTreeState().getParameter ("Fader");
        for (int step = 0; step <= 20; ++step)
        {
            fader->setValue ((float) (step % 2 == 0 ? step / 20.0 : 1.0 - step / 20.0));
            block (maxBlock);
        }
    }

    std::size_t countAllocations (const std::function<void()>& audioThreadWork)
    {
        std::atomic<bool> finished { false };
        std::size_t allocations = 0;
        onAudioThread = true;
        std::thread audioThread ([&] {
            // A new thread's first events give it its own slot in the runtime's queues, once.
            block (maxBlock);
            processor.getValueTreeState().getParameter ("Spread")->setValue (0.5f);
            block (maxBlock);
            {
                tromvelix::test::AllocationCounter counter;
                audioThreadWork();
                allocations = counter.count();
            }
            finished = true;
        });
        while (! finished)
        {
            if (drainRequested)
            {
                processor.drainPatchEvents();
                drainRequested = false;
            }
            std::this_thread::yield();
        }
        audioThread.join();
        onAudioThread = false;
        tromvelix::test::dispatchPendingMessages();
        return allocations;
    }

    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor { patcherDescription };
    tromvelix::test::TestPlayHead playHead;
    juce::AudioBuffer<float> audio { 2, maxBlock };
    juce::MidiBuffer midi;
    bool onAudioThread = false;
    std::atomic<bool> drainRequested { false };
};

// Where these fail, the allocations come from inside the runtime and the patch (the real-time
// work on the runtime is separate): the float scratch buffers reshaped for every new block size,
// the engine's event lists growing past their reserve, the voices' data views rebuilt when a
// sample starts, the trigger-point and time-signature lists built afresh. The host adapter and
// the processor themselves allocate nothing here.

TEST_F (ProcessorAllocationTest, TheCounterSeesAllocations)
{
    EXPECT_GT (countAllocations ([] { juce::MemoryBlock block (100); }), 0u);
}

TEST_F (ProcessorAllocationTest, EventFreeBlocks)
{
    EXPECT_EQ (countAllocations ([&] { for (int i = 0; i < 200; ++i) block (maxBlock); }), 0u);
}

TEST_F (ProcessorAllocationTest, ManyMoreMidiEventsThanAnEarlierVersionReserved)
{
    const auto allocations = countAllocations ([&] {
        for (int round = 0; round < 5; ++round)
        {
            for (int i = 0; i < 2000; ++i)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i % maxBlock);
            block (maxBlock);
        }
    });
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorAllocationTest, MidiInAndOut)
{
    const auto allocations = countAllocations ([&] {
        for (int round = 0; round < 3; ++round)
        {
            for (int i = 0; i < 600; ++i) // beyond the 256 events an earlier version reserved
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 60, (juce::uint8) 100), i % maxBlock);
            block (maxBlock);
            sweepFader();
        }
    });
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorAllocationTest, AutomationOfEveryParameter)
{
    const auto allocations = countAllocations ([&] {
        for (int round = 1; round <= 4; ++round)
        {
            for (auto* parameter : processor.getParameters())
            {
                // As the wrappers apply host automation: the value, then the listeners.
                const auto value = (float) ((round * 37 + parameter->getParameterIndex()) % 100) / 100.0f;
                parameter->setValue (value);
                parameter->sendValueChangedMessageToListeners (value);
            }
            block (maxBlock);
        }
    });
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ProcessorAllocationTest, TransportChanges)
{
    const auto allocations = countAllocations ([&] {
        for (int i = 0; i < 50; ++i)
        {
            playHead.setTransport (90.0 + i, i % 2 == 0, i * 0.5, 3 + i % 4, i % 3 == 0 ? 8 : 4);
            block (maxBlock);
        }
    });
    EXPECT_EQ (allocations, 0u);
}


TEST_F (ProcessorAllocationTest, BlockSizesFromOneToThePreparedMaximum)
{
    const auto allocations = countAllocations ([&] {
        for (int frames = 1; frames <= maxBlock; frames += 7)
            block (frames);
        for (int frames = maxBlock; frames >= 1; frames /= 2)
            block (frames);
    });
    EXPECT_EQ (allocations, 0u);
}
} // namespace
