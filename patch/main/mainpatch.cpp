/*
 * Builds and runs the top-level patcher. initialize creates the 30 data references from a name
 * table, sets parameter, inport-list and transport defaults, creates and links the 27 subpatchers,
 * makes the patch's buffer views, sizes the references and runs start-up, in that order.
 * Subpatchers get consecutive parameter ranges after the patcher's own parameters, in p_01 .. p_27
 * order, and data-view updates are forwarded in that same order. Each event entry here first runs
 * setCurrentTime, so the sample offset matches the event's time before anything is forwarded.
 */
#include "patch/main/mainpatch.h"

#include <algorithm>

#include "patch/common/clock_ids.h"
#include "patch/main/list_helpers.h"
#include "patch/subpatchers/subpatchers.h"
#include "patch/common/time_step.h"

#include "runtime/core/platform_interface.h"

namespace patchrt {

namespace {

// One row of the reference table: the name, the internal flag and the type tag handed to the
// DataRef when it is created.
struct DataRefEntry {
    const char* name;
    bool internal;
    const char* tag;
};

// In index order; references 2 .. 29 are the kit sample slots 0 .. 27.
const DataRefEntry kDataRefEntries[mainpatch::kDataRefCount] = {
    {"looper", true, "data"},      {"makenote_01_noteStatusobj", true, "buffer"},
    {"TRIG_01L", false, "buffer"}, {"TRIG_02L", false, "buffer"},
    {"TRIG_03L", false, "buffer"}, {"TRIG_04L", false, "buffer"},
    {"TRIG_05L", false, "buffer"}, {"TRIG_06L", false, "buffer"},
    {"TRIG_07L", false, "buffer"}, {"TRIG_08L", false, "buffer"},
    {"TRIG_01R", false, "buffer"}, {"TRIG_02R", false, "buffer"},
    {"TRIG_03R", false, "buffer"}, {"TRIG_04R", false, "buffer"},
    {"TRIG_05R", false, "buffer"}, {"TRIG_06R", false, "buffer"},
    {"TRIG_07R", false, "buffer"}, {"TRIG_08R", false, "buffer"},
    {"SHAKEA_L", false, "buffer"}, {"SHAKEA_R", false, "buffer"},
    {"SHAKEB_L", false, "buffer"}, {"SHAKEB_R", false, "buffer"},
    {"COUNTA_1", false, "buffer"}, {"COUNTA_2", false, "buffer"},
    {"COUNTA_3", false, "buffer"}, {"COUNTA_4", false, "buffer"},
    {"COUNTB_1", false, "buffer"}, {"COUNTB_2", false, "buffer"},
    {"COUNTB_3", false, "buffer"}, {"COUNTB_4", false, "buffer"},
};

// Minimum looper frames (96000 doubles, 768000 bytes), minimum note-status bytes, and the capacity
// reserved for each transport list.
constexpr std::uint64_t kLooperFrames = 96000;
constexpr std::uint64_t kNoteStatusBytes = 2048;
constexpr std::uint64_t kTransportListRoom = 96;

const std::int64_t kInitialMidiNotes[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
const std::int64_t kInitialKitGroups[28] = {1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3,
                                            4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8};
const std::int64_t kZeros28[28] = {};

} // namespace

mainpatch::mainpatch() = default;

// Deleting a null pointer does nothing, so this also works when initialize never ran. The
// transport tables are freed through the platform interface only when they were allocated.
mainpatch::~mainpatch()
{
    delete p_01;
    delete p_02;
    delete p_03;
    delete p_04;
    delete p_05;
    delete p_06;
    delete p_07;
    delete p_08;
    delete p_09;
    delete p_10;
    delete p_11;
    delete p_12;
    delete p_13;
    delete p_14;
    delete p_15;
    delete p_16;
    delete p_17;
    delete p_18;
    delete p_19;
    delete p_20;
    delete p_21;
    delete p_22;
    delete p_23;
    delete p_24;
    delete p_25;
    delete p_26;
    delete p_27;
    freeSignalBuffers();
    if (tempoTable)
        platformInterface->free(tempoTable);
    if (transportTable)
        platformInterface->free(transportTable);
}

void mainpatch::initialize()
{
    // 1. The data references.
    for (DataRefIndex i = 0; i < kDataRefCount; ++i)
        dataRefs[i].emplace(kDataRefEntries[i].name, kDataRefEntries[i].internal, nullptr, kDataRefEntries[i].tag);

    // 2. Initial object set-up. Concern state structs start at their initial values.
    for (ParameterIndex i = 0; i < params::kCount; ++i)
        parameterValues[i] = params::row(i)->initial;
    // Each list is built from its 28-value array, so slot s starts with MIDI note s and group
    // kInitialKitGroups[s], while gains, pans and pitches start at 0.
    midiNotes = makeList28(kInitialMidiNotes);
    kitGroups = makeList28(kInitialKitGroups);
    kitGains = makeList28(kZeros28);
    kitPans = makeList28(kZeros28);
    kitPitches = makeList28(kZeros28);
    for (int b = 0; b < kNumberBoxCount; ++b) {
        numberBoxValues[b] = 0;
        numberBoxFormats[b] = 6;
    }
    // Transport defaults: tempo 120, stopped, one beat-time pair [0, 0] and one time-signature
    // triple [4, 4, 0].
    currentTempo = 120;
    currentTransportState = 0;
    beatTimeList = list();
    beatTimeList.push(0);
    beatTimeList.push(0);
    timeSignatureList = list();
    timeSignatureList.push(4);
    timeSignatureList.push(4);
    timeSignatureList.push(0);
    // Room for the entries of many transport events in one block; each block cuts the
    // lists back to their last entry.
    beatTimeList.reserve(kTransportListRoom);
    timeSignatureList.reserve(kTransportListRoom);

    // 3. The subpatchers.
    createSubpatchers();

    // 4. Indices and the patch's own views.
    for (DataRefIndex i = 0; i < kDataRefCount; ++i)
        dataRefs[i]->setIndex(i);
    // All three looper views wrap reference 0, so step 1 must have created it first. Views made
    // here are only refreshed later, never rebuilt.
    for (Float64BufferRef& view : looperViews)
        view.reset(new Float64Buffer(&*dataRefs[kLooperRef]));
    noteStatusView.reset(new IntBuffer(&*dataRefs[kNoteStatusRef]));

    // 5. Display set-up.
    displaySetup();

    // 6. Buffer views of p_15, then the internal references' sizes.
    allocateDataRefs();

    // 7. Start-up.
    startupStep();
}

void mainpatch::createSubpatchers()
{
    p_01 = new Subpatcher_270();
    p_02 = new Subpatcher_271();
    p_03 = new Subpatcher_272();
    p_04 = new Subpatcher_273();
    p_05 = new Subpatcher_274();
    p_06 = new Subpatcher_275();
    p_07 = new Subpatcher_276();
    p_08 = new Subpatcher_277();
    p_09 = new Subpatcher_278();
    p_10 = new Subpatcher_279();
    p_11 = new Subpatcher_280();
    p_12 = new Subpatcher_281();
    p_13 = new Subpatcher_282();
    p_14 = new Subpatcher_283();
    p_15 = new Subpatcher_284();
    p_16 = new Subpatcher_285();
    p_17 = new Subpatcher_286();
    p_18 = new Subpatcher_287();
    p_19 = new Subpatcher_288();
    p_20 = new Subpatcher_289();
    p_21 = new Subpatcher_290();
    p_22 = new Subpatcher_291();
    p_23 = new Subpatcher_292();
    p_24 = new Subpatcher_293();
    p_25 = new Subpatcher_294();
    p_26 = new Subpatcher_295();
    p_27 = new Subpatcher_296();
    // This order fixes both the parameter offsets and the order in which the other entries forward
    // to the subpatchers.
    SubpatcherFrame* const ordered[kSubpatcherCount] = {p_01, p_02, p_03, p_04, p_05, p_06, p_07, p_08, p_09,
                                                        p_10, p_11, p_12, p_13, p_14, p_15, p_16, p_17, p_18,
                                                        p_19, p_20, p_21, p_22, p_23, p_24, p_25, p_26, p_27};
    // Group g's voice and filter sit at index g - 1, the layout that voiceOfGroup and
    // filterOfGroup read.
    GroupVoiceSubpatcher* const voices[8] = {p_03, p_06, p_09, p_12, p_16, p_19, p_22, p_25};
    GroupFilterSubpatcher* const filters[8] = {p_04, p_07, p_10, p_13, p_17, p_20, p_23, p_26};
    std::copy(voices, voices + 8, _voices);
    std::copy(filters, filters + 8, _filters);
    // Offsets start after the patcher's own parameters and advance by each subpatcher's count. For
    // example, if p_01 had 3 parameters, p_02 would start at params::kCount + 3.
    ParameterIndex offset = params::kCount;
    for (int i = 0; i < kSubpatcherCount; ++i) {
        SubpatcherFrame* sub = ordered[i];
        _subpatchers[i] = sub;
        sub->link(getEngine(), this);
        sub->initialize();
        sub->setParameterOffset(offset);
        offset += sub->getNumParameters();
    }
}

void mainpatch::allocateDataRefs()
{
    // p_15 sets up its buffer views before the patch's own references are sized and announced.
    p_15->allocateDataRefs();

    // The looper: at least 96000 frames of one channel, typed with the patch's sample rate.
    DataRef& looperRef = *dataRefs[kLooperRef];
    // The request only grows: a larger requested size is kept, and a smaller one is raised to
    // 96000 * 8 = 768000 bytes.
    if (looperRef.getRequestedSizeInBytes() < kLooperFrames * sizeof(double))
        looperRef.setRequestedSizeInBytes(kLooperFrames * sizeof(double));
    looperRef.getTypeForUpdate().samplerate = _sampleRate;
    // Only the first view sets the channel count, but every view applies the requested size.
    looperViews[0]->setRequestedChannels(1);
    for (Float64BufferRef& view : looperViews)
        view->applyRequestedSize();

    // The note-status table: at least 512 entries.
    DataRef& noteRef = *dataRefs[kNoteStatusRef];
    if (noteRef.getRequestedSizeInBytes() < kNoteStatusBytes)
        noteRef.setRequestedSizeInBytes(kNoteStatusBytes);
    noteStatusView->applyRequestedSize();

    // References with no requested size are skipped. The rest are zero-filled when a fill is
    // pending and data exists, and the engine is told of each one.
    for (DataRefIndex i = 0; i < kDataRefCount; ++i) {
        DataRef& ref = *dataRefs[i];
        if (ref.getRequestedSizeInBytes() == 0)
            continue;
        if (ref.isZeroFillPending() && ref.getData() != nullptr)
            platformInterface->memset(ref.getData(), 0, ref.getSizeInBytes());
        getEngine()->notifyDataRefUpdated(i);
    }
}

void mainpatch::startupStep()
{
    // Start-up runs at the engine's current time: the quantizer starts, the start-up clock is
    // scheduled at that time and the bar rate is derived from the tempo.
    setCurrentTime(getEngine()->getCurrentTime());
    p_01->startup();
    getEngine()->scheduleClockEvent(this, clockid::kStartup, _currentTime);
    barRateFromTempo();

    // With every key 0 the sort leaves order as 0 .. params::kCount - 1. Every parameter is
    // therefore announced in index order, at time 0, with its current value.
    intlist keys;
    intlist order;
    for (ParameterIndex i = 0; i < params::kCount; ++i) {
        keys.push(0);
        order.push(i);
    }
    listQuickSort(keys, order, 0, params::kCount - 1);
    for (ParameterIndex i = 0; i < params::kCount; ++i) {
        const ParameterIndex index = order[static_cast<std::uint64_t>(i)];
        getEngine()->scheduleParameterChange(index, getParameterValue(index), 0);
    }
}

DataRef* mainpatch::getDataRef(DataRefIndex index)
{
    // Returns null for an index outside 0 .. 29 and for any reference that initialize has not yet
    // created.
    if (index < 0 || index >= kDataRefCount || !dataRefs[index])
        return nullptr;
    return &*dataRefs[index];
}

void mainpatch::setCurrentTime(MillisecondTime time)
{
    _currentTime = time;
    // The offset is derived from this time against the engine's current time, the sample rate and
    // the block size.
    _sampleOffset = sampleOffsetAt(time, getEngine()->getCurrentTime(), _sampleRate, _blockSize);
}

mainpatch::GroupGainSubpatcher* mainpatch::gainStageOfGroup(int group) const
{
    // Index 0 is the master gain stage p_02 and indices 1 .. 8 are the group gain stages, so group
    // must be within 0 .. 8.
    GroupGainSubpatcher* const stages[9] = {p_02, p_05, p_08, p_11, p_14, p_18, p_21, p_24, p_27};
    return stages[group];
}

void mainpatch::processMidiEvent(MillisecondTime time, MidiPort, ConstByteArray data, Index length)
{
    setCurrentTime(time);
    // MIDI input is for the quantizer alone, always as port 0.
    p_01->processMidiEvent(_currentTime, 0, data, length);
}

void mainpatch::processDataViewUpdate(DataRefIndex index, MillisecondTime time)
{
    setCurrentTime(time);
    // The views made at initialisation follow their references in place: an update
    // during a block allocates nothing.
    if (index == kLooperRef) {
        for (Float64BufferRef& view : looperViews)
            view->refresh();
        // looperLength takes the first view's size after the refresh, so it follows each resize of
        // reference 0.
        looperLength = static_cast<number>(looperViews[0]->getSize());
    } else if (index == kNoteStatusRef) {
        noteStatusView->refresh();
    }
    // Every index, including those handled above, is passed to all 27 subpatchers in p_01 .. p_27
    // order.
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processDataViewUpdate(index, time);
}

void mainpatch::processOutletEvent(EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    setCurrentTime(time);
    processOutletAtCurrentTime(sender, index, value);
}

// Outlet events only advance the time step; this patcher does nothing further with them.
void mainpatch::processOutletAtCurrentTime(EngineLink*, OutletIndex, ParameterValue)
{
}

} // namespace patchrt
