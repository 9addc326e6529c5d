// The VST 2.4 interface headers against the numbers hosts use on the wire. The plug-in and the
// test host are both built from these headers, so a wrong value here would go unnoticed between
// them; these are the values every VST 2.4 host was built with.

// Included inside a namespace, the way the plug-in wrapper includes them.
namespace Vst2 {
#include "pluginterfaces/vst2.x/aeffectx.h"
}

#include <gtest/gtest.h>

#include <cstddef>

namespace {
// One checked number: the name printed on a mismatch, the value the headers give, and the value
// hosts expect. Both are widened to long long, so sizes, offsets, enumerators and flags all
// compare as one type.
struct Value {
    const char* name;
    long long actual;
    long long expected;
};

// Uses EXPECT rather than ASSERT, so one wrong value does not stop the rest from being checked,
// and each failure carries its entry's name.
void expectValues(std::initializer_list<Value> values)
{
    for (const auto& v : values)
        EXPECT_EQ(v.actual, v.expected) << v.name;
}

// Stringizes the expression for the name and casts both sides to long long. For example,
// VALUE(offsetof(AEffect, flags), 56) reports "offsetof(AEffect, flags)" if the header puts that
// field anywhere but byte 56. The braced form lets each use sit directly in the initializer list
// passed to expectValues.
#define VALUE(x, expected)                                                                                             \
    Value                                                                                                              \
    {                                                                                                                  \
#x, (long long)(x), (long long)(expected)                                                                      \
    }

// Sizes and field offsets of the structures passed between host and plug-in. Fields such as
// VstIntPtr and function pointers follow the pointer width, so these numbers hold only for 64-bit
// builds.
TEST(Vst2Interface, StructureLayoutOn64BitTargets)
{
    // ASSERT ends the test at once on a 32-bit build, where every pointer-sized field shrinks and
    // nearly every entry below would fail for that reason alone.
    ASSERT_EQ(sizeof(void*), 8u) << "the numbers below are for 64-bit plug-ins";
    using namespace Vst2;

    // Each entry fails on its own, so a shifted field points straight at itself. For example,
    // numInputs at 48 and numOutputs at 52 sit 4 bytes apart, which matches the VstInt32 size
    // checked just above.
    expectValues({
        VALUE(sizeof(VstIntPtr), 8),
        VALUE(sizeof(VstInt32), 4),
        VALUE(sizeof(AEffect), 192),
        VALUE(offsetof(AEffect, dispatcher), 8),
        VALUE(offsetof(AEffect, setParameter), 24),
        VALUE(offsetof(AEffect, numPrograms), 40),
        VALUE(offsetof(AEffect, numInputs), 48),
        VALUE(offsetof(AEffect, numOutputs), 52),
        VALUE(offsetof(AEffect, flags), 56),
        VALUE(offsetof(AEffect, resvd1), 64),
        VALUE(offsetof(AEffect, initialDelay), 80),
        VALUE(offsetof(AEffect, ioRatio), 92),
        VALUE(offsetof(AEffect, object), 96),
        VALUE(offsetof(AEffect, uniqueID), 112),
        VALUE(offsetof(AEffect, version), 116),
        VALUE(offsetof(AEffect, processReplacing), 120),
        VALUE(offsetof(AEffect, processDoubleReplacing), 128),
        VALUE(offsetof(AEffect, future), 136),
        VALUE(sizeof(ERect), 8),
        VALUE(sizeof(VstEvent), 32),
        VALUE(sizeof(VstMidiEvent), 32),
        VALUE(offsetof(VstMidiEvent, midiData), 24),
        VALUE(offsetof(VstMidiEvent, detune), 28),
        VALUE(sizeof(VstMidiSysexEvent), 48),
        VALUE(offsetof(VstMidiSysexEvent, sysexDump), 32),
        VALUE(offsetof(VstEvents, events), 16),
        VALUE(sizeof(VstTimeInfo), 88),
        VALUE(offsetof(VstTimeInfo, tempo), 32),
        VALUE(offsetof(VstTimeInfo, timeSigNumerator), 64),
        VALUE(offsetof(VstTimeInfo, flags), 84),
        VALUE(sizeof(VstPinProperties), 128),
        VALUE(offsetof(VstPinProperties, shortLabel), 72),
        VALUE(sizeof(VstSpeakerProperties), 112),
        VALUE(offsetof(VstSpeakerProperties, type), 80),
        VALUE(sizeof(VstSpeakerArrangement), 904),
    });
}

// Opcodes sent in both directions, flag bits, event types, plug-in categories, speaker values and
// string-length limits. The effFlags values are single bits (1, 16, 32, 256, 512, 4096), so they
// can be combined with OR in the flags field.
TEST(Vst2Interface, OpcodesAndFlags)
{
    using namespace Vst2;

    // Enumerators are compared as plain numbers. A renumbered constant would still compile on both
    // sides of the interface, and only a check against fixed values like these would catch it.
    expectValues({
        VALUE(kEffectMagic, 0x56737450),
        VALUE(kVstVersion, 2400),
        VALUE(effOpen, 0),
        VALUE(effClose, 1),
        VALUE(effGetParamName, 8),
        VALUE(effSetSampleRate, 10),
        VALUE(effMainsChanged, 12),
        VALUE(effEditGetRect, 13),
        VALUE(effEditIdle, 19),
        VALUE(effIdentify, 22),
        VALUE(effGetChunk, 23),
        VALUE(effSetChunk, 24),
        VALUE(effProcessEvents, 25),
        VALUE(effGetProgramNameIndexed, 29),
        VALUE(effGetOutputProperties, 34),
        VALUE(effGetPlugCategory, 35),
        VALUE(effSetSpeakerArrangement, 42),
        VALUE(effSetBypass, 44),
        VALUE(effGetEffectName, 45),
        VALUE(effGetVendorString, 47),
        VALUE(effGetProductString, 48),
        VALUE(effGetVendorVersion, 49),
        VALUE(effCanDo, 51),
        VALUE(effGetTailSize, 52),
        VALUE(effGetVstVersion, 58),
        VALUE(effGetSpeakerArrangement, 69),
        VALUE(effShellGetNextPlugin, 70),
        VALUE(effStartProcess, 71),
        VALUE(effStopProcess, 72),
        VALUE(effSetProcessPrecision, 77),
        VALUE(effGetNumMidiOutputChannels, 79),
        VALUE(audioMasterAutomate, 0),
        VALUE(audioMasterVersion, 1),
        VALUE(audioMasterIdle, 3),
        VALUE(audioMasterWantMidi, 6),
        VALUE(audioMasterGetTime, 7),
        VALUE(audioMasterProcessEvents, 8),
        VALUE(audioMasterIOChanged, 13),
        VALUE(audioMasterSizeWindow, 15),
        VALUE(audioMasterGetSampleRate, 16),
        VALUE(audioMasterGetCurrentProcessLevel, 23),
        VALUE(audioMasterGetVendorString, 32),
        VALUE(audioMasterCanDo, 37),
        VALUE(audioMasterUpdateDisplay, 42),
        VALUE(audioMasterBeginEdit, 43),
        VALUE(audioMasterEndEdit, 44),
        VALUE(audioMasterGetInputSpeakerArrangement, 49),
        VALUE(effFlagsHasEditor, 1),
        VALUE(effFlagsCanReplacing, 16),
        VALUE(effFlagsProgramChunks, 32),
        VALUE(effFlagsIsSynth, 256),
        VALUE(effFlagsNoSoundInStop, 512),
        VALUE(effFlagsCanDoubleReplacing, 4096),
        VALUE(kVstMidiType, 1),
        VALUE(kVstSysExType, 6),
        VALUE(kVstTransportPlaying, 2),
        VALUE(kVstPpqPosValid, 512),
        VALUE(kVstTempoValid, 1024),
        VALUE(kVstBarsValid, 2048),
        VALUE(kVstTimeSigValid, 8192),
        VALUE(kVstClockValid, 32768),
        VALUE(kPlugCategSynth, 2),
        VALUE(kPlugCategShell, 10),
        VALUE(kPlugCategGenerator, 11),
        VALUE(kSpeakerArrStereo, 1),
        VALUE(kSpeakerArr51, 15),
        VALUE(kSpeakerArr102, 28),
        VALUE(kSpeakerSl, 10),
        VALUE(kSpeakerLfe2, 19),
        VALUE(kVstSmpte239fps, 10),
        VALUE(kVstSmpte60fps, 13),
        VALUE(kVstMaxParamStrLen, 8),
        VALUE(kVstMaxProgNameLen, 24),
        VALUE(kVstMaxEffectNameLen, 32),
        VALUE(kVstMaxVendorStrLen, 64),
        VALUE(kVstMaxLabelLen, 64),
        VALUE(kVstMaxShortLabelLen, 8),
    });
}
} // namespace
