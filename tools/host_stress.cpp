/*
 * Runs a fixed chain of stress stages against a plug-in binary. Each stage loads fresh instances
 * through loadPlugin, renders blocks whose samples must all be finite, and writes one line on
 * success. Stages that use other threads hand their jobs to whileDeliveringMessages, which keeps
 * the calling thread dispatching messages until every job has ended. Stress holds references to
 * the caller's file, stream and error string, plus one fixed-seed Random for notes and block
 * sizes. The first failing stage stops the chain and leaves its reason in the error.
 */
#include "tools/host_stress.h"
#include "tools/failure_reason.h"

#include "tools/plugin_loader.h"

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

namespace juce {
// The framework's own step of its dispatch loop (juce_events; not in a public header).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {
// Largest block size that ratesAndBlockSizes prepares for.
constexpr int largestBlock = 4096;

// Runs `work` on threads of its own while this (the message) thread keeps delivering messages:
// the framework's hosting takes the message-thread lock for some calls from other threads.
void whileDeliveringMessages(std::vector<std::function<void()>> work)
{
    // Each job decrements this when it returns, so the dispatch loop below knows when every job
    // has ended.
    std::atomic<int> running{(int)work.size()};
    std::vector<std::thread> threads;
    for (auto& job : work)
        threads.emplace_back([&running, job] {
            job();
            --running;
        });
    while (running > 0)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    // The jobs have finished by now, but each std::thread must still be joined before it is
    // destroyed, or std::terminate is called.
    for (auto& thread : threads)
        thread.join();
}

struct Stress {
    const juce::File& pluginFile;
    std::ostream& out;
    juce::String& error;
    juce::Random random{20261213};

    std::unique_ptr<juce::AudioPluginInstance> create(double rate, int block)
    {
        // On failure loadPlugin leaves its reason in error and the null instance is returned
        // unprepared.
        auto plugin = loadPlugin(pluginFile, rate, block, error);
        if (plugin.instance != nullptr)
            plugin.instance->prepareToPlay(rate, block);
        return std::move(plugin.instance);
    }

    // Stores the text in the caller's error string and returns false, so each check fits on one
    // line.
    bool fail(const juce::String& text) { return ::fail(error, text); }

    // Processes `frames` frames and checks that every output sample is finite.
    bool render(juce::AudioPluginInstance& plugin, int frames, bool bypassed = false)
    {
        // At least two channels, even when the plug-in reports fewer outputs.
        juce::AudioBuffer<float> audio(juce::jmax(2, plugin.getTotalNumOutputChannels()), frames);
        audio.clear();
        juce::MidiBuffer midi;
        // About one block in four gets a note-on: with 256 frames, a note from 36 to 75 at an
        // offset from 0 to 255.
        if (random.nextInt(4) == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + random.nextInt(40), (juce::uint8)100),
                          random.nextInt(frames));
        if (bypassed)
            plugin.processBlockBypassed(audio, midi);
        else
            plugin.processBlock(audio, midi);
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite(audio.getSample(channel, i)))
                    return fail("a sample that is not finite, channel " + juce::String(channel));
        return true;
    }

    bool createAndDelete()
    {
        // Each instance is a temporary destroyed at the end of its statement, so the twelve are
        // created and deleted one after another.
        for (int i = 0; i < 12; ++i)
            if (create(48000.0, 512) == nullptr)
                return false;
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> alive;
        for (int i = 0; i < 4; ++i) {
            alive.push_back(create(44100.0, 256));
            if (alive.back() == nullptr)
                return false;
        }
        for (auto& plugin : alive)
            for (int block = 0; block < 8; ++block)
                if (!render(*plugin, 256))
                    return false;
        // Deletes the second instance before the others, which are then deleted by clear.
        alive.erase(alive.begin() + 1); // out of creation order
        alive.clear();
        out << "stress: 12 instances created and deleted, 4 alive at once: ok" << std::endl;
        return true;
    }

    bool ratesAndBlockSizes()
    {
        auto plugin = create(44100.0, 512);
        if (plugin == nullptr)
            return false;
        for (const auto rate : {44100.0, 48000.0, 96000.0}) {
            // A prepared size of 1 makes every block exactly one frame; larger sizes get random
            // blocks from 1 frame up to the prepared size.
            for (const auto prepared : {1, 64, 512, largestBlock}) {
                plugin->releaseResources();
                plugin->prepareToPlay(rate, prepared);
                for (int block = 0; block < 24; ++block)
                    if (!render(*plugin, 1 + random.nextInt(prepared)))
                        return false;
                // Each setting ends with one block of exactly the prepared size.
                if (!render(*plugin, prepared))
                    return false;
            }
        }
        out << "stress: 44.1, 48 and 96 kHz with blocks of 1 to 4096 frames: ok" << std::endl;
        return true;
    }

    bool parametersFromSeveralThreads()
    {
        auto plugin = create(48000.0, 256);
        if (plugin == nullptr)
            return false;
        const auto& parameters = plugin->getParameters();
        std::atomic<bool> stop{false};
        std::atomic<bool> ok{true};
        std::vector<std::function<void()>> work;
        work.push_back([&] {
            // Only this job calls render and so the shared random; the parameter threads each use
            // a Random of their own, seeded 1 to 3. A failed block ends the loop early, and stop
            // then releases the other threads.
            for (int block = 0; block < 400 && ok; ++block)
                ok = render(*plugin, 1 + random.nextInt(256));
            stop = true;
        });
        for (int t = 0; t < 3; ++t)
            work.push_back([&, t] {
                juce::Random threadRandom(t + 1);
                while (!stop) {
                    auto* parameter = parameters[threadRandom.nextInt(parameters.size())];
                    parameter->setValueNotifyingHost(threadRandom.nextFloat());
                    (void)parameter->getValue();
                    (void)parameter->getText(threadRandom.nextFloat(), 32);
                }
            });
        whileDeliveringMessages(std::move(work));
        if (ok)
            out << "stress: parameters set from 3 threads while processing: ok" << std::endl;
        return ok;
    }

    bool stateFromAnotherThread()
    {
        auto plugin = create(48000.0, 128);
        if (plugin == nullptr)
            return false;
        std::atomic<bool> stop{false};
        std::atomic<bool> ok{true};
        // One job renders 300 blocks of 128 frames; the other saves and restores state until the
        // first sets stop.
        whileDeliveringMessages({[&] {
                                     for (int block = 0; block < 300 && ok; ++block)
                                         ok = render(*plugin, 128);
                                     stop = true;
                                 },
                                 [&] {
                                     while (!stop) {
                                         juce::MemoryBlock state;
                                         plugin->getStateInformation(state);
                                         // Restores the state just saved, over and over, while the
                                         // first job is processing.
                                         plugin->setStateInformation(state.getData(), (int)state.getSize());
                                     }
                                 }});
        if (ok)
            out << "stress: state saved and restored from another thread while processing: ok" << std::endl;
        return ok;
    }

    bool bypassAndReset()
    {
        auto plugin = create(48000.0, 512);
        if (plugin == nullptr)
            return false;
        for (int block = 0; block < 40; ++block) {
            // Blocks 1, 4, 7 and so on go through processBlockBypassed; reset follows blocks 9,
            // 19, 29 and 39.
            if (!render(*plugin, 512, block % 3 == 1))
                return false;
            if (block % 10 == 9)
                plugin->reset();
        }
        // Plug-ins without a bypass parameter skip this part; otherwise ten normal blocks run with
        // the parameter at 1 before it goes back to 0.
        if (auto* bypass = plugin->getBypassParameter()) {
            bypass->setValueNotifyingHost(1.0f);
            for (int block = 0; block < 10; ++block)
                if (!render(*plugin, 512))
                    return false;
            bypass->setValueNotifyingHost(0.0f);
        }
        out << "stress: bypass and reset: ok" << std::endl;
        return true;
    }
};
} // namespace

bool runHostStress(const juce::File& pluginFile, std::ostream& out, juce::String& error)
{
    Stress stress{pluginFile, out, error};
    // The stages run in this order, and && stops at the first one that returns false.
    return stress.createAndDelete() && stress.ratesAndBlockSizes() && stress.parametersFromSeveralThreads() &&
           stress.stateFromAnotherThread() && stress.bypassAndReset();
}
