#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

// Turns the eight host switches "Quant_Off" ... "Quant_Ext" into a "Quantize" choice: a switch
// that goes on selects the choice its name ends in ("Quant_8n" selects "8n"); a switch going off
// changes nothing, and the switches are never reset. This holds with or without an editor, for
// host automation, states and presets alike.
//
// A state or preset holds its own "Quantize" choice, saved together with the switches: while one
// is applied, a switch it turns on chooses only when the state does not name "Quantize" itself,
// so the state comes back as it was saved whatever the order of its entries.
//
// `switchChanged` runs on whichever thread changed the switch. On the message thread the choice
// is made at once; on any other thread (the audio thread during automation) only an atomic is
// written, and a message-thread timer makes the choice: setting "Quantize" tells the host, which
// the audio thread must never do. The timer's choice and the start of a state applied on another
// thread exclude each other through a mutex, which the audio thread never takes.
class QuantizeSwitches : private juce::Timer {
public:
    // How often the message thread looks for a switch turned on elsewhere.
    static constexpr int intervalMilliseconds = 10;

    explicit QuantizeSwitches(juce::AudioProcessorValueTreeState& parameters);
    ~QuantizeSwitches() override;

    // Any thread; neither locks nor allocates off the message thread. Ignores every parameter
    // that is not a switch, and a switch going to 0.
    void switchChanged(const juce::String& parameterID, float newValue);

    // Message thread: makes the choice of a switch turned on elsewhere now, as the timer would.
    void applyPendingChoice();

    // Around applying a state, on the thread that applies it: switches the state turns on choose
    // at the end, and only when `stateNamesQuantize` is false. A switch turned on elsewhere before
    // and not yet acted on is dropped; changes made meanwhile on other threads act as usual.
    void beginStateApply();
    void endStateApply(bool stateNamesQuantize);

private:
    void timerCallback() override;
    void choose(int switchIndex);
    bool onMessageThread() const;

    juce::RangedAudioParameter* quantize = nullptr;
    // Per switch, in the order of `Ids::quantizeSwitches`: the normalised "Quantize" value it
    // selects, or a negative number when no choice carries its name.
    std::array<float, 8> choiceValues;
    // The switch last turned on away from the message thread, or -1.
    std::atomic<int> pendingSwitch{-1};
    // Held by the message thread while it makes a waiting switch's choice, and by the thread that
    // begins applying a state.
    std::mutex choosing;
    // The thread applying a state, and the switch it last turned on meanwhile (-1: none).
    std::atomic<juce::Thread::ThreadID> applyingThread{nullptr};
    int heldSwitch = -1;
    // The message thread, known from construction and every timer call: comparing with it takes
    // no lock, where the framework's own message-thread check does.
    std::atomic<juce::Thread::ThreadID> messageThread{nullptr};
};
