#pragma once

// The main patcher: the top-level patch object the engine runs, with its 27 subpatchers.
//
// patch/ by topic. main/ and subpatchers/ (classes nested in the patcher) may include any folder;
// the others include only their own files, common/ and the runtime:
//   main/         this patcher, its concern files below and their shared state and list helpers
//   subpatchers/  the subpatcher frame and the five families of subpatcher classes
//   fader/        trigger points, crossings, the quantizer grid and the trigger quantizer
//   sound/        sample player and reads, declick, voice and filter cores, biquads, gain law,
//                 ramps, master output, level meter, the mix and kit-list bounds
//   looper/       the fader looper;  notes/  the MIDI note output
//   presets/      the parameter table, preset keys and the patch preset
//   common/       clock ids, the time step, rounding and list indices used across the folders
//
// Where each concern lives (one .cpp per concern; every file adds member functions of
// `patchrt::mainpatch` or of one subpatcher family):
//
//   mainpatch.cpp                  construction, initialisation, subpatcher creation, data references,
//                                  the time step, MIDI input, data-view updates, fixed answers
//   mainpatch_parameters.cpp       parameter interface, the common setter steps, index -> setter dispatch
//   mainpatch_messages.cpp         message table, tag names, number/list/bang dispatch, inport lists,
//                                  display objects, clearing the looper
//   mainpatch_clocks.cpp           clock-id -> handler dispatch (ids in patch/common/clock_ids.h)
//   mainpatch_transport.cpp        tempo/transport/beat-time/time-signature entries, the per-sample
//                                  tempo and transport tables and their lookups
//   mainpatch_trig_points.cpp      trigger-point rows: Spread, Skew, Invert Skew, refresh, start-up list
//   mainpatch_fader_crossings.cpp  crossings, shakes, lane toggles, Quantize, quantized triggers
//   mainpatch_note_output.cpp      Base Note, MIDI notes and their note-offs
//   mainpatch_looper.cpp           Fader, Looper Enable, Looper Bars, idle clock, number-box pass-on
//   mainpatch_presets.cpp          getPreset / setPreset
//   mainpatch_mix_setters.cpp      global and group gain, pan, pitch and filter setters
//   mainpatch_signal.cpp           prepareToProcess, process, meters, master ramps, display set-up
//
// Each concern keeps its members in one state struct from its own header (trig_points_state.h, ...),
// held below as a single member, so a concern grows by editing its own files. The shared files
// call a concern only through the hook functions declared under "hooks" below (setters after the
// common setter steps, clock handlers, message handlers); each concern's .cpp defines its hooks.
// Clock ids of the patch's own clocks are in clock_ids.h, the parameter indices in
// parameter_table.h (params::kFader ... params::kGroup8Filter).
//
// Subpatchers: subpatchers/subpatcher_frame.h is the frame shared by all 27 classes; the five
// families live in trigger_quantizer_subpatcher.h, group_gain_subpatcher.h, group_voice_subpatcher.h,
// group_filter_subpatcher.h and buffer_info_subpatcher.h, each defining its concrete
// Subpatcher_NNN classes. subpatchers/subpatchers.h includes all of them.
//
// Conventions: every event entry runs the time step first; a value delivered into a subpatcher is
// preceded by that subpatcher's time step with this patcher's current time; forwarding to the
// subpatchers always walks p_01 .. p_27 in order.

#include "patch/fader/fader_crossings_state.h"
#include "patch/looper/looper_state.h"
#include "patch/sound/mix_state.h"
#include "patch/notes/note_output_state.h"
#include "patch/presets/parameter_table.h"
#include "patch/main/signal_state.h"
#include "patch/fader/trig_points_state.h"

#include "runtime/data/data_ref.h"
#include "runtime/data/data_views.h"
#include "runtime/engine/engine_interface.h"
#include "runtime/lists/listbase.h"
#include "runtime/engine/patcher_interface_impl.h"
#include "runtime/core/types.h"

#include <optional>

namespace patchrt {

class mainpatch : public PatcherInterfaceImpl {
public:
    // Subpatcher frame and families.
    class SubpatcherFrame;
    class TriggerQuantizerSubpatcher;
    class GroupGainSubpatcher;
    class GroupVoiceSubpatcher;
    class GroupFilterSubpatcher;
    class BufferInfoSubpatcher;

    // The 27 subpatcher classes, in creation order p_01 .. p_27.
    class Subpatcher_270; // p_01 trigger quantizer
    class Subpatcher_271; // p_02 master gain stage
    class Subpatcher_272; // p_03 group 1 voice
    class Subpatcher_273; // p_04 group 1 filter
    class Subpatcher_274; // p_05 group 1 gain stage
    class Subpatcher_275; // p_06 group 2 voice
    class Subpatcher_276; // p_07 group 2 filter
    class Subpatcher_277; // p_08 group 2 gain stage
    class Subpatcher_278; // p_09 group 3 voice
    class Subpatcher_279; // p_10 group 3 filter
    class Subpatcher_280; // p_11 group 3 gain stage
    class Subpatcher_281; // p_12 group 4 voice
    class Subpatcher_282; // p_13 group 4 filter
    class Subpatcher_283; // p_14 group 4 gain stage
    class Subpatcher_284; // p_15 sample-buffer information stage (between groups 4 and 5)
    class Subpatcher_285; // p_16 group 5 voice
    class Subpatcher_286; // p_17 group 5 filter
    class Subpatcher_287; // p_18 group 5 gain stage
    class Subpatcher_288; // p_19 group 6 voice
    class Subpatcher_289; // p_20 group 6 filter
    class Subpatcher_290; // p_21 group 6 gain stage
    class Subpatcher_291; // p_22 group 7 voice
    class Subpatcher_292; // p_23 group 7 filter
    class Subpatcher_293; // p_24 group 7 gain stage
    class Subpatcher_294; // p_25 group 8 voice
    class Subpatcher_295; // p_26 group 8 filter
    class Subpatcher_296; // p_27 group 8 gain stage

    static constexpr int kSubpatcherCount = 27;
    static constexpr DataRefIndex kDataRefCount = 30;
    static constexpr DataRefIndex kLooperRef = 0;
    static constexpr DataRefIndex kNoteStatusRef = 1;
    static constexpr DataRefIndex kFirstKitRef = 2; // kit sample slot s is data reference s + 2

    // Number boxes of the patch, by position in their table.
    enum NumberBox { kFaderPositionBox, kLooperModeBox, kFaderValueBox, kSnapshotBox, kIdleFlagBox, kNumberBoxCount };
    static constexpr int kMessageBoxCount = 3;

    mainpatch();
    ~mainpatch() override;
    mainpatch(const mainpatch&) = delete;
    mainpatch& operator=(const mainpatch&) = delete;

    // ---- parameter interface (mainpatch_parameters.cpp) ----
    ParameterIndex getNumParameters() override;
    ConstCharPointer getParameterName(ParameterIndex index) override;
    ConstCharPointer getParameterId(ParameterIndex index) override;
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override;
    ParameterValue getParameterValue(ParameterIndex index) override;
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override;
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override;
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override;
    void sendParameter(ParameterIndex index, bool ignoreValue) override;

    // ---- patch object (mainpatch.cpp) ----
    void initialize() override;
    Index getNumMidiInputPorts() override { return 1; }
    Index getNumMidiOutputPorts() override { return 1; }
    Index getNumInputChannels() override { return 0; }
    Index getNumOutputChannels() override { return 2; }
    DataRefIndex getNumDataRefs() override { return kDataRefCount; }
    DataRef* getDataRef(DataRefIndex index) override;
    ParameterIndex getNumSignalInParameters() override { return 0; }
    ParameterIndex getNumSignalOutParameters() override { return 0; }
    Index getMaxBlockSize() override { return _maxBlockSize; }
    number getSampleRate() override { return _sampleRate; }
    bool hasFixedVectorSize() override { return false; }

    // ---- signal routine (mainpatch_signal.cpp) ----
    void prepareToProcess(number sampleRate, Index maxBlockSize, bool force) override;
    void process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                 Index frameCount) override;

    // ---- presets (mainpatch_presets.cpp) ----
    void getPreset(PatcherStateInterface& state) override;
    void setPreset(MillisecondTime time, PatcherStateInterface& state) override;

    // ---- messages (mainpatch_messages.cpp) ----
    ConstCharPointer resolveTag(MessageTag tag) override;
    MessageIndex getNumMessages() override { return 11; }
    const MessageInfo* getMessageInfo(MessageIndex index) override;

    // ---- event entries ----
    void processMidiEvent(MillisecondTime time, MidiPort port, ConstByteArray data, Index length) override;
    void processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value) override;
    void processOutletEvent(EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) override;
    void processOutletAtCurrentTime(EngineLink* sender, OutletIndex index, ParameterValue value) override;
    void processDataViewUpdate(DataRefIndex index, MillisecondTime time) override;
    void processNumMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, number payload) override;
    void processListMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload) override;
    void processBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time) override;
    void processTempoEvent(MillisecondTime time, Tempo tempo) override;
    void processTransportEvent(MillisecondTime time, TransportState state) override;
    void processBeatTimeEvent(MillisecondTime time, BeatTime beatTime) override;
    void processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue numerator,
                                   TimeSignatureValue denominator) override;

    // ---- time step and shared state for the patch's objects ----
    void setCurrentTime(MillisecondTime time);
    MillisecondTime currentTime() const { return _currentTime; }
    SampleIndex sampleOffset() const { return _sampleOffset; }
    Index blockSize() const { return _blockSize; }
    EngineInterface* engine() { return getEngine(); }

    // Subpatcher i (0 .. 26) in p_01 .. p_27 order; null before initialize.
    SubpatcherFrame* subpatcher(int i) const { return _subpatchers[i]; }
    // Group g = 1 .. 8; the master gain stage is gainStageOfGroup(0).
    GroupVoiceSubpatcher* voiceOfGroup(int group) const { return _voices[group - 1]; }
    GroupFilterSubpatcher* filterOfGroup(int group) const { return _filters[group - 1]; }
    GroupGainSubpatcher* gainStageOfGroup(int group) const;

    // Runs the setter of parameter `index` (common setter steps, then its own work) at the
    // current time; used by setParameterValue and setPreset.
    void applyParameter(ParameterIndex index, number value);

    // A value reaching a number box from inside the patch or through "valin".
    void numberBoxInput(NumberBox box, number value);

    // ---- transport lookups (mainpatch_transport.cpp) ----
    Index msToBlockSampleIndex(MillisecondTime time);
    number tempoAt(MillisecondTime time);
    number transportStateAt(MillisecondTime time);
    number transportBeatTimeAt(MillisecondTime time);
    struct TimeSignature {
        number numerator;
        number denominator;
    };
    TimeSignature transportTimeSignatureAt(MillisecondTime time);
    // Signal-routine helpers for the per-sample tables.
    void resizeTransportTables(Index newSize);
    void resetTransportTables();
    void endOfBlockTransportStep();

    // ---- hooks, each implemented in the file of its concern ----
    // mainpatch_trig_points.cpp
    void spreadChanged(number v);
    void skewChanged(number v);
    void invertSkewChanged(number v);
    void refreshTrigPoints();
    void fireStartupList();
    // mainpatch_fader_crossings.cpp
    void quantizeChanged(number v);
    void laneToggleChanged(ParameterIndex index, number v);
    void shakerChanged(number v);
    void shakeRightChanged(number v);
    void shakeLeftChanged(number v);
    void handleFaderPosition(number x);
    void receiveQuantizedTrig(const list& trigger);
    // mainpatch_note_output.cpp
    void baseNoteChanged(number v);
    void playSlotNote(const list& slot); // a one-item list holding the slot
    void endNote(number note);
    // mainpatch_looper.cpp
    void faderChanged(number v);
    void looperEnableChanged(number v);
    void looperBarsChanged(number v);
    void faderIdle();
    void numberBoxPassesOn(NumberBox box, number value);
    void looperBlock(Index n); // the looper's steps of a block (mainpatch_signal.cpp calls it)
    // mainpatch_mix_setters.cpp
    void globalGainChanged(number v);
    void globalPanChanged(number v);
    void globalPitchChanged(number v);
    void groupGainChanged(int group, number v);
    void groupPitchChanged(int group, number v);
    void groupFilterChanged(int group, number v);
    // mainpatch_signal.cpp
    void displaySetup();
    void barRateFromTempo();
    void meterReport(int meter, number value);
    void setMasterGainLeft(number v);
    void setMasterGainRight(number v);
    // Block steps of the signal routine (mainpatch_signal.cpp).
    void groupChain(int group, SubpatcherFrame* gainStage, MillisecondTime blockTime);
    void groupMeter(int group);
    void mixGroups(int firstBuffer, const SampleValue* ramp, SampleValue* out, Index n);
    // The groups' sum times the master gains into both outputs, and the master meter.
    void mixMaster(SampleValue* out1, SampleValue* out2, Index n, bool gainsHeld);
    // left and right null: a silent block.
    void meterBlock(int meter, const SampleValue* left, const SampleValue* right, Index n);
    void freeSignalBuffers();

    // ---- concern state (see the headers named above) ----
    TrigPointsState trigPoints;
    FaderCrossingsState crossings;
    NoteOutputState notes;
    LooperState looper;
    MixState mix;
    SignalState signal;

private:
    void createSubpatchers();
    void allocateDataRefs();
    void startupStep();
    number commonSetterSteps(ParameterIndex index, number value);
    list* inportList(MessageTag tag);
    // Stores a message's list into an inport; kit lists are bounded on the way in.
    void storeInportList(MessageTag tag, list& inport, const list& payload);
    int numberBoxOf(MessageTag objectId) const;
    int messageBoxOf(MessageTag objectId) const;
    void clearLooper();

    // time step
    MillisecondTime _currentTime = 0;
    SampleIndex _sampleOffset = 0;
    Index _blockSize = 0;
    Index _maxBlockSize = 0;
    number _sampleRate = 0;

public:
    // The subpatchers, owned; deleted in this order by the destructor.
    Subpatcher_270* p_01 = nullptr;
    Subpatcher_271* p_02 = nullptr;
    Subpatcher_272* p_03 = nullptr;
    Subpatcher_273* p_04 = nullptr;
    Subpatcher_274* p_05 = nullptr;
    Subpatcher_275* p_06 = nullptr;
    Subpatcher_276* p_07 = nullptr;
    Subpatcher_277* p_08 = nullptr;
    Subpatcher_278* p_09 = nullptr;
    Subpatcher_279* p_10 = nullptr;
    Subpatcher_280* p_11 = nullptr;
    Subpatcher_281* p_12 = nullptr;
    Subpatcher_282* p_13 = nullptr;
    Subpatcher_283* p_14 = nullptr;
    Subpatcher_284* p_15 = nullptr;
    Subpatcher_285* p_16 = nullptr;
    Subpatcher_286* p_17 = nullptr;
    Subpatcher_287* p_18 = nullptr;
    Subpatcher_288* p_19 = nullptr;
    Subpatcher_289* p_20 = nullptr;
    Subpatcher_290* p_21 = nullptr;
    Subpatcher_291* p_22 = nullptr;
    Subpatcher_292* p_23 = nullptr;
    Subpatcher_293* p_24 = nullptr;
    Subpatcher_294* p_25 = nullptr;
    Subpatcher_295* p_26 = nullptr;
    Subpatcher_296* p_27 = nullptr;

    // Data references 0 .. 29; empty until initialize creates them.
    std::optional<DataRef> dataRefs[kDataRefCount];
    // Views on "looper" (reference 0) and on the note-status table (reference 1).
    Float64BufferRef looperViews[3];
    IntBufferRef noteStatusView;
    number looperLength = 0;

    // Parameter values and the values last announced as a preset change.
    number parameterValues[params::kCount] = {};
    number lastNotifiedValues[params::kCount] = {};

    // Inport lists.
    list midiNotes;
    list kitGroups;
    list kitGains;
    list kitPans;
    list kitPitches;

    // Display objects that also act in the patch.
    number numberBoxValues[kNumberBoxCount] = {};
    number numberBoxFormats[kNumberBoxCount] = {};
    list messageBoxLists[kMessageBoxCount];

    // Transport tables.
    number* tempoTable = nullptr;     // one value per sample of the current block
    number* transportTable = nullptr; // 1 running, 0 stopped, per sample
    Index transportTableSize = 0;
    number currentTempo = 120;
    bool tempoChanged = false;
    number currentTransportState = 0;
    bool transportChanged = false;
    list beatTimeList;      // pairs [beat time, ms]
    list timeSignatureList; // triples [numerator, denominator, ms]

private:
    SubpatcherFrame* _subpatchers[kSubpatcherCount] = {};
    // The voices and filters by group, looked up several times in every block.
    GroupVoiceSubpatcher* _voices[8] = {};
    GroupFilterSubpatcher* _filters[8] = {};
};

} // namespace patchrt
