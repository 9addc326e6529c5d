// The extended part of the VST 2.4 binary interface: the further dispatcher and host opcodes,
// events (MIDI and system exclusive), transport information, pin and speaker descriptions,
// plug-in categories and the small enumerations the two sides exchange.
// Self-contained for the same reason as aeffect.h, which it builds on.

#ifndef TROMVELIX_PLATFORM_VST2_AEFFECTX_H
#define TROMVELIX_PLATFORM_VST2_AEFFECTX_H

#include "aeffect.h"

#pragma pack(push, 8)

enum VstStringConstantsX
{
    // These are used as array lengths in the structures below, so changing one changes the byte
    // layout hosts rely on: kVstMaxNameLen sizes VstSpeakerProperties::name, kVstMaxLabelLen and
    // kVstMaxShortLabelLen size the two labels of VstPinProperties.
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    // No structure in this header uses this length or the next one.
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

// Host to plug-in, continuing AEffectOpcodes.
enum AEffectXOpcodes
{
    // Only the first value is given; every later opcode is one more than the one before, so
    // inserting, removing or reordering a line shifts the number a host sends for each opcode
    // below it.
    effProcessEvents = effNumOpcodes, // 25
    effCanBeAutomated,                // 26
    effString2Parameter,              // 27
    effGetNumProgramCategories,       // 28
    effGetProgramNameIndexed,         // 29
    effCopyProgram,                   // 30
    effConnectInput,                  // 31
    effConnectOutput,                 // 32
    effGetInputProperties,            // 33
    effGetOutputProperties,           // 34
    effGetPlugCategory,               // 35
    effGetCurrentPosition,            // 36
    effGetDestinationBuffer,          // 37
    effOfflineNotify,                 // 38
    effOfflinePrepare,                // 39
    effOfflineRun,                    // 40
    effProcessVarIo,                  // 41
    effSetSpeakerArrangement,         // 42
    effSetBlockSizeAndSampleRate,     // 43
    effSetBypass,                     // 44
    effGetEffectName,                 // 45
    effGetErrorText,                  // 46
    effGetVendorString,               // 47
    effGetProductString,              // 48
    effGetVendorVersion,              // 49
    effVendorSpecific,                // 50
    effCanDo,                         // 51
    effGetTailSize,                   // 52
    effIdle,                          // 53
    effGetIcon,                       // 54
    effSetViewPosition,               // 55
    effGetParameterProperties,        // 56
    effKeysRequired,                  // 57
    effGetVstVersion,                 // 58
    effEditKeyDown,                   // 59
    effEditKeyUp,                     // 60
    effSetEditKnobMode,               // 61
    effGetMidiProgramName,            // 62
    effGetCurrentMidiProgram,         // 63
    effGetMidiProgramCategory,        // 64
    effHasMidiProgramsChanged,        // 65
    effGetMidiKeyName,                // 66
    effBeginSetProgram,               // 67
    effEndSetProgram,                 // 68
    effGetSpeakerArrangement,         // 69
    effShellGetNextPlugin,            // 70
    effStartProcess,                  // 71
    effStopProcess,                   // 72
    effSetTotalSampleToProcess,       // 73
    effSetPanLaw,                     // 74
    effBeginLoadBank,                 // 75
    effBeginLoadProgram,              // 76
    effSetProcessPrecision,           // 77
    effGetNumMidiInputChannels,       // 78
    effGetNumMidiOutputChannels       // 79
};

// Plug-in to host, continuing AudioMasterOpcodes; number 5 was never assigned.
enum AudioMasterOpcodesX
{
    audioMasterWantMidi = audioMasterPinConnected + 2, // 6
    // Numbered implicitly from 6 onward, so, as with AEffectXOpcodes, the trailing comments hold
    // only while the order stays as it is.
    audioMasterGetTime,                     // 7
    audioMasterProcessEvents,               // 8
    audioMasterSetTime,                     // 9
    audioMasterTempoAt,                     // 10
    audioMasterGetNumAutomatableParameters, // 11
    audioMasterGetParameterQuantization,    // 12
    audioMasterIOChanged,                   // 13
    audioMasterNeedIdle,                    // 14
    audioMasterSizeWindow,                  // 15
    audioMasterGetSampleRate,               // 16
    audioMasterGetBlockSize,                // 17
    audioMasterGetInputLatency,             // 18
    audioMasterGetOutputLatency,            // 19
    audioMasterGetPreviousPlug,             // 20
    audioMasterGetNextPlug,                 // 21
    audioMasterWillReplaceOrAccumulate,     // 22
    audioMasterGetCurrentProcessLevel,      // 23
    audioMasterGetAutomationState,          // 24
    audioMasterOfflineStart,                // 25
    audioMasterOfflineRead,                 // 26
    audioMasterOfflineWrite,                // 27
    audioMasterOfflineGetCurrentPass,       // 28
    audioMasterOfflineGetCurrentMetaPass,   // 29
    audioMasterSetOutputSampleRate,         // 30
    audioMasterGetOutputSpeakerArrangement, // 31
    audioMasterGetVendorString,             // 32
    audioMasterGetProductString,            // 33
    audioMasterGetVendorVersion,            // 34
    audioMasterVendorSpecific,              // 35
    audioMasterSetIcon,                     // 36
    audioMasterCanDo,                       // 37
    audioMasterGetLanguage,                 // 38
    audioMasterOpenWindow,                  // 39
    audioMasterCloseWindow,                 // 40
    audioMasterGetDirectory,                // 41
    audioMasterUpdateDisplay,               // 42
    audioMasterBeginEdit,                   // 43
    audioMasterEndEdit,                     // 44
    audioMasterOpenFileSelector,            // 45
    audioMasterCloseFileSelector,           // 46
    audioMasterEditFile,                    // 47
    audioMasterGetChunkFile,                // 48
    audioMasterGetInputSpeakerArrangement   // 49
};

// Editor rectangle, in pixels.
struct ERect
{
    // Edges rather than a size: width is right - left and height bottom - top, so top 0, left 0,
    // bottom 300, right 400 describes 400 by 300 pixels. Being signed 16-bit, no edge can exceed
    // 32767.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

//==============================================================================
// Events

enum VstEventTypes
{
    // Only the MIDI (1) and system exclusive (6) types have structures in this header; both begin
    // with the same four fields as VstEvent, so the type value is what tells their layouts apart.
    kVstMidiType      = 1,
    kVstAudioType     = 2,
    kVstVideoType     = 3,
    kVstParameterType = 4,
    kVstTriggerType   = 5,
    kVstSysExType     = 6
};

// The common head of every event; 'data' stands for the type-specific rest.
struct VstEvent
{
    // Four 32-bit fields plus 16 bytes make this head 32 bytes, the same size as VstMidiEvent.
    VstInt32 type;
    // For a VstMidiEvent this is 32 - 8 = 24.
    VstInt32 byteSize;       // size of the event after these first two fields
    VstInt32 deltaFrames;    // sample offset into the current block
    VstInt32 flags;
    char data[16];
};

// A block's events: the pointer array really holds numEvents entries.
struct VstEvents
{
    // On 64-bit builds four bytes of padding follow numEvents so that reserved sits at offset 8
    // and events at 16; on 32-bit builds they sit at 4 and 8.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // A block with n events needs room for n pointers, so for n above 2 the allocation must exceed
    // sizeof(VstEvents) by n - 2 pointers.
    VstEvent* events[2];
};

enum VstMidiEventFlags
{
    // The only flag defined for MIDI events.
    kVstMidiEventIsRealtime = 1 << 0
};

struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Three bytes of data plus four single-byte fields after it keep the structure at 32 bytes.
    char midiData[4];        // up to three bytes of one short message, the fourth is zero
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // On 64-bit builds resvd1 needs 8-byte alignment, so four bytes of padding follow dumpBytes
    // and the structure is 48 bytes; on 32-bit builds it is 32 bytes with no padding.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
// Transport

enum VstSmpteFrameRate
{
    // Every value is given explicitly; 8 and 9 are not assigned.
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

struct VstTimeInfo
{
    // Eight doubles come first, so the 32-bit fields start at offset 64 and the whole structure is
    // 88 bytes with no padding on any platform.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// VstTimeInfo::flags; the 'Valid' bits are also the request mask of audioMasterGetTime.
enum VstTimeInfoFlags
{
    // Bits 4 and 5 are not named here. Example: a playing transport that reports beat position and
    // tempo sets 2 + 512 + 1024 = 1538.
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstProcessLevels
{
    // Numbered 0 to 4 in declaration order, like the two small enumerations that follow.
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

enum VstAutomationStates
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite
};

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

//==============================================================================
// Plug-in category, pins and speakers

enum VstPlugCategory
{
    // kPlugCategMaxCount comes right after the last category, so its value 12 is the number of
    // values from 0 to 11.
    kPlugCategUnknown = 0,
    kPlugCategEffect,        // 1
    kPlugCategSynth,         // 2
    kPlugCategAnalysis,      // 3
    kPlugCategMastering,     // 4
    kPlugCategSpacializer,   // 5
    kPlugCategRoomFx,        // 6
    kPlugSurroundFx,         // 7
    kPlugCategRestoration,   // 8
    kPlugCategOfflineProcess,// 9
    kPlugCategShell,         // 10
    kPlugCategGenerator,     // 11
    kPlugCategMaxCount       // 12
};

enum VstPinPropertiesFlags
{
    // Bits combine; an active stereo pin carries 1 | 2 = 3.
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstPinProperties
{
    // 64 + 4 + 4 + 8 + 48 bytes make the structure 128 bytes with no padding.
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerType
{
    // Set explicitly, it leaves the numbering alone: kSpeakerM restarts at 0 and the following
    // names count on from there.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,     // 1
    kSpeakerR,     // 2
    kSpeakerC,     // 3
    kSpeakerLfe,   // 4
    kSpeakerLs,    // 5
    kSpeakerRs,    // 6
    kSpeakerLc,    // 7
    kSpeakerRc,    // 8
    kSpeakerS,     // 9
    // An alias that shares 9 with kSpeakerS; the next entry counts on from it, which is why
    // kSpeakerSl is 10.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,    // 10
    kSpeakerSr,    // 11
    kSpeakerTm,    // 12
    kSpeakerTfl,   // 13
    kSpeakerTfc,   // 14
    kSpeakerTfr,   // 15
    kSpeakerTrl,   // 16
    kSpeakerTrc,   // 17
    kSpeakerTrr,   // 18
    kSpeakerLfe2   // 19
};

struct VstSpeakerProperties
{
    // 16 bytes of floats, 64 of name, 4 of type and 28 reserved make each speaker 112 bytes.
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;
    char future[28];
};

enum VstSpeakerArrangementType
{
    // The two negative values come before kSpeakerArrMono, so numbering restarts at 0 and
    // kNumSpeakerArr, 29, counts only the arrangements from kSpeakerArrMono onward.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,          // 1
    kSpeakerArrStereoSurround,  // 2
    kSpeakerArrStereoCenter,    // 3
    kSpeakerArrStereoSide,      // 4
    kSpeakerArrStereoCLfe,      // 5
    kSpeakerArr30Cine,          // 6
    kSpeakerArr30Music,         // 7
    kSpeakerArr31Cine,          // 8
    kSpeakerArr31Music,         // 9
    kSpeakerArr40Cine,          // 10
    kSpeakerArr40Music,         // 11
    kSpeakerArr41Cine,          // 12
    kSpeakerArr41Music,         // 13
    kSpeakerArr50,              // 14
    kSpeakerArr51,              // 15
    kSpeakerArr60Cine,          // 16
    kSpeakerArr60Music,         // 17
    kSpeakerArr61Cine,          // 18
    kSpeakerArr61Music,         // 19
    kSpeakerArr70Cine,          // 20
    kSpeakerArr70Music,         // 21
    kSpeakerArr71Cine,          // 22
    kSpeakerArr71Music,         // 23
    kSpeakerArr80Cine,          // 24
    kSpeakerArr80Music,         // 25
    kSpeakerArr81Cine,          // 26
    kSpeakerArr81Music,         // 27
    kSpeakerArr102,             // 28
    kNumSpeakerArr              // 29
};

// 'speakers' really holds numChannels entries; the host allocates accordingly.
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    // Room for eight speakers gives a declared size of 8 + 8 * 112 = 904 bytes; an arrangement
    // with more channels needs a larger block, 112 bytes for each extra speaker.
    VstSpeakerProperties speakers[8];
};

#pragma pack(pop)

#endif
