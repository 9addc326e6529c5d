#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/events/event_handler.h"
#include "runtime/events/event_variant.h"

namespace tromvelix::test {

// An event handler that keeps a copy of every event it is handed, in order, and
// counts the "events available" calls with the thread they came from.
class RecordingEventHandler : public patchrt::EventHandler {
public:
    std::vector<patchrt::EventVariant> events;
    std::atomic<int> eventsAvailableCount{0};
    std::thread::id eventsAvailableThread;

    void eventsAvailable() override;
    void handleParameterEvent(const patchrt::ParameterEvent& event) override { events.emplace_back(event); }
    void handleMidiEvent(const patchrt::MidiEvent& event) override { events.emplace_back(event); }
    void handleMessageEvent(const patchrt::MessageEvent& event) override { events.emplace_back(event); }
    void handlePresetEvent(const patchrt::PresetEvent& event) override { events.emplace_back(event); }
    void handleTempoEvent(const patchrt::TempoEvent& event) override { events.emplace_back(event); }
    void handleTransportEvent(const patchrt::TransportEvent& event) override { events.emplace_back(event); }
    void handleBeatTimeEvent(const patchrt::BeatTimeEvent& event) override { events.emplace_back(event); }
    void handleTimeSignatureEvent(const patchrt::TimeSignatureEvent& event) override { events.emplace_back(event); }
    void handleStartupEvent(const patchrt::StartupEvent& event) override { events.emplace_back(event); }

    // Drains the reporting interface's queue into this handler (as the message thread does).
    void drain();
    // One line per event, e.g. "param 3 0.5 @10", "preset 1 @0", "startup 0 @0",
    // "midi 90 3c 64 @0", "list 0x7cc8805c 1 2 @5".
    std::vector<std::string> texts() const;
    // The texts of the parameter events only.
    std::vector<std::string> parameterTexts() const;
    void clear() { events.clear(); }
};

// The line a recording handler prints for one event.
std::string eventText(const patchrt::EventVariant& event);

} // namespace tromvelix::test
