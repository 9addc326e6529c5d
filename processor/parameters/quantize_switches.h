#pragma once

#include "processor/known_message_thread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

// Turns the eight host switches "Quant_Off" ... "Quant_Ext" into a "Quantize" choice: a switch
// that goes on selects the choice its name ends in ("Quant_8n" selects "8n"); a switch going off
// changes nothing, and the switches are never reset. This holds with or without an editor, for
// host automation, states and presets alike.
//
// The order in which the host set things decides: a switch turned on chooses at once, on
// whichever thread turned it on, so that a "Quantize" set after it replaces its choice as any
// later set replaces an earlier one, and a switch turned on after a "Quantize" set chooses over
// it. On the message thread the choice is told to the host and the parameter tree at once. On
// any other thread (the audio thread during automation) the choice goes to "Quantize" itself
// (the engine and the host's read-back have it), and a message-thread timer tells the host and
// the tree later, since the audio thread must never tell the host anything; the timer tells them
// only while "Quantize" still holds that choice, as a later set has been told already.
//
// A state or preset holds its own "Quantize" choice, saved together with the switches: while one
// is applied, a switch it turns on chooses only when the state does not name "Quantize" itself,
// so the state comes back as it was saved whatever the order of its entries. A state applied
// before the timer has told a switch's choice outranks it: the choice, which the tree and the
// host never heard of, is taken back first. The timer's telling and the start of a state applied
// on another thread exclude each other through a mutex, which the audio thread never takes.
class QuantizeSwitches : private juce::Timer {
public:
    // How often the message thread looks for a switch turned on elsewhere.
    static constexpr int intervalMilliseconds = 10;

    explicit QuantizeSwitches(juce::AudioProcessorValueTreeState& parameters);
    ~QuantizeSwitches() override;

    // Any thread; neither locks nor allocates off the message thread. Ignores every parameter
    // that is not a switch, and a switch going to 0.
    void switchChanged(const juce::String& parameterID, float newValue);

    // Message thread: tells the host and the tree of a choice made elsewhere now, as the timer
    // would.
    void tellPendingChoice();

    // Around applying a state, on the thread that applies it: switches the state turns on choose
    // at the end, and only when `stateNamesQuantize` is false. The choice of a switch turned on
    // elsewhere before and not yet told is taken back; changes made meanwhile on other threads
    // act as usual.
    void beginStateApply();
    void endStateApply(bool stateNamesQuantize);

private:
    void timerCallback() override;
    // Sets "Quantize" and tells the host and the tree: message thread.
    void choose(int switchIndex);
    // Sets "Quantize" and leaves the telling to the timer: any other thread.
    void chooseUntold(int switchIndex);
    bool holdsChoiceOf(int switchIndex) const;

    juce::RangedAudioParameter* quantize = nullptr;
    // "Quantize" as the parameter tree holds it: the value last told to the parameter's listeners.
    std::atomic<float>* toldQuantize = nullptr;
    // Per switch, in the order of `Ids::quantizeSwitches`: the normalised "Quantize" value it
    // selects, or a negative number when no choice carries its name.
    std::array<float, 8> choiceValues;
    // The switch whose choice was made away from the message thread and not yet told, or -1.
    std::atomic<int> pendingSwitch{-1};
    // Held by the message thread while it tells a switch's choice, and by the thread that begins
    // applying a state.
    std::mutex choosing;
    // The thread applying a state, and the switch it last turned on meanwhile (-1: none).
    std::atomic<juce::Thread::ThreadID> applyingThread{nullptr};
    int heldSwitch = -1;
    KnownMessageThread messageThread;
};
