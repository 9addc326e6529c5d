/*
 * Runs the main patch inside a `CoreObject` and acts as that core's event handler, so tests can
 * queue inputs and read back what came out. Parameter sets, tempo, transport, beat time and
 * messages go through the core, stamped with `now()`. MIDI notes wait in `midiIn_` until the next
 * block. `runBlocks` processes stereo blocks, collects outgoing MIDI into `notes` and samples into
 * `output`, then drains the parameter interface. The handler overrides record into
 * `parameterReports` and `messages`. `blocks_` stamps each collected item with the block it came
 * from. The constructor already runs one block.
 */
#pragma once

#include "patch/main/mainpatch.h"

#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"
#include "runtime/events/event_variant.h"
#include "runtime/events/message_tag.h"
#include "runtime/engine/patcher_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace patchrt {

// The main patch driven through the core object as the host adapter drives it: blocks of float
// channels with MIDI in and out, parameters and transport events through the core's queues, and
// the outgoing messages drained after every block.
class PatchCoreRig : public EventHandler {
public:
    // One outgoing MIDI event: the block in which it came out, its engine time, and its three data
    // bytes.
    struct Note {
        int block;
        MillisecondTime time;
        int status, note, velocity;
    };
    // One outgoing message. `items` holds a copy of the list payload when the event carries one,
    // and is empty otherwise.
    struct Message {
        int block;
        MessageTag tag;
        MessageTag objectId;
        std::int32_t kind;
        number value;
        std::vector<double> items;
    };

    // Members are initialised in declaration order, so `core` comes before the sizes. The body
    // therefore reads the arguments, not the fields. The factory lambda creates the patcher that
    // `patch()` later casts back.
    explicit PatchCoreRig(double sampleRate = 44100, Index blockSize = 512)
        : core(this, [] { return new mainpatch(); }),
          sampleRate_(sampleRate),
          blockSize_(blockSize),
          left_(blockSize),
          right_(blockSize)
    {
        core.prepareToProcess(sampleRate, blockSize);
        midiOut_.reserve(64);
        // Tests therefore start after the start-up events and the initial parameter pass have been
        // processed and drained.
        runBlocks(1); // start-up events and the initial parameter pass
    }

    void eventsAvailable() override {}
    void handleParameterEvent(const ParameterEvent& event) override { parameterReports.push_back(event.index); }
    void handleMessageEvent(const MessageEvent& event) override
    {
        // `blocks_` is only incremented after draining, so messages get the zero-based index of
        // the block just processed.
        Message m{blocks_, event.getTag(), event.getObjectId(), event.getKind(), event.getNumValue(), {}};
        if (event.getListValue())
            for (std::uint64_t i = 0; i < event.getListValue()->length; i++)
                m.items.push_back(event.getListValue()->values[i]);
        messages.push_back(m);
    }

    // The static cast relies on the engine's patcher being the `mainpatch` built by the
    // constructor's factory.
    mainpatch& patch() { return *static_cast<mainpatch*>(core.getEngine().getPatcher()); }
    MillisecondTime now() { return core.getCurrentTime(); }
    // Milliseconds per block. For example, 512 samples at 44100 Hz is about 11.61 ms.
    MillisecondTime blockMs() const { return 1000 / sampleRate_ * static_cast<double>(blockSize_); }
    int blocksDone() const { return blocks_; }

    void set(ParameterIndex index, number value) { core.setParameterValue(index, value, now()); }
    void tempo(Tempo bpm) { core.scheduleEvent(TempoEvent{now(), bpm}); }
    void transport(bool running) { core.scheduleEvent(TransportEvent{now(), running ? 1 : 0}); }
    void beatTime(BeatTime beats) { core.scheduleEvent(BeatTimeEvent{now(), beats}); }
    void bang(const char* tag, const char* objectId)
    {
        core.scheduleEvent(MessageEvent(messageTagHash(tag), messageTagHash(objectId), now()));
    }
    void sendList(const char* tag, const std::vector<double>& items)
    {
        auto payload = std::make_unique<list>();
        for (double v : items)
            payload->push(v);
        core.sendMessage(messageTagHash(tag), std::move(payload), now());
    }
    void noteOnIn(int note, int velocity, MidiPort port = 0)
    {
        // Status 0x90 is a note-on on the first channel. The event is timed at `now()` and held
        // until the next `runBlocks`.
        midiIn_.push_back(MidiEvent{now(), port, 3, {0x90, MidiData(note), MidiData(velocity)}});
    }

    void runBlocks(int count)
    {
        for (int b = 0; b < count; b++) {
            float* channels[2] = {left_.data(), right_.data()};
            midiOut_.clear();
            // A null input list is passed when no MIDI is queued. The output list is cleared
            // first, so it holds only this block's events.
            core.process(nullptr, 0, channels, 2, blockSize_, midiIn_.empty() ? nullptr : &midiIn_, &midiOut_);
            // Clearing after each block delivers each queued note exactly once.
            midiIn_.clear();
            for (const MidiEvent& e : midiOut_)
                notes.push_back({blocks_, e.time, e.data[0], e.data[1], e.data[2]});
            output.insert(output.end(), left_.begin(), left_.end());
            output.insert(output.end(), right_.begin(), right_.end());
            // Draining after each block is when queued reports and messages reach this handler's
            // overrides.
            core.getParameterInterface().drainEvents();
            blocks_++;
        }
    }
    // Runs blocks until at least `ms` milliseconds of engine time have passed.
    void runFor(MillisecondTime ms)
    {
        const MillisecondTime end = now() + ms;
        while (now() < end)
            runBlocks(1);
    }

    // Matches on the tag's hash, the same hashing `bang` and `sendList` use.
    std::vector<Message> messagesTagged(const char* tag) const
    {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.tag == messageTagHash(tag))
                found.push_back(m);
        return found;
    }

    CoreObject core;
    std::vector<Note> notes;
    std::vector<Message> messages;
    std::vector<ParameterIndex> parameterReports;
    std::vector<float> output; // per block: left samples, then right samples

private:
    double sampleRate_;
    Index blockSize_;
    int blocks_ = 0;
    std::vector<float> left_, right_;
    std::vector<MidiEvent> midiIn_;
    std::vector<MidiEvent> midiOut_;
};

} // namespace patchrt
