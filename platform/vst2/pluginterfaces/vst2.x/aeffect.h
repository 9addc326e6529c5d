// The core of the VST 2.4 binary interface: the plug-in object a host receives from the
// plug-in's entry point, the callback types on both sides, the basic dispatcher opcodes and
// the plug-in flags. Written for this project from the interface as hosts use it on the wire:
// only the byte layout, the numeric values and the calling convention matter to a host.
//
// The plug-in framework includes this file inside its own namespace, so it must not pull in
// any other header: every type here is built from the language's own types.

#ifndef TROMVELIX_PLATFORM_VST2_AEFFECT_H
#define TROMVELIX_PLATFORM_VST2_AEFFECT_H

// Hosts on 32-bit Windows call through cdecl; elsewhere the platform's one C convention applies.
#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

// Four characters packed big-end first into one 32-bit number, as plug-in ids and the magic are.
#define CCONST(a, b, c, d) \
    ((((int) (a)) << 24) | (((int) (b)) << 16) | (((int) (c)) << 8) | ((int) (d)))

// The interface version a 2.4 plug-in reports.
#define kVstVersion 2400

typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;

// Pointer-sized: 'long' would be 32 bits on 64-bit Windows, so the width is chosen explicitly.
#if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef long long VstIntPtr;
#else
typedef int VstIntPtr;
#endif

// Hosts expect the structures laid out with at most 8-byte alignment on every platform.
#pragma pack(push, 8)

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs,
                                                      VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

// The value every plug-in object carries in 'magic'.
#define kEffectMagic CCONST ('V', 's', 't', 'P')

struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;             // accumulating process, no longer called by 2.4 hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,
    effFlagsHasVu              = 1 << 2,
    effFlagsCanMono            = 1 << 3,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,
    effFlagsExtHasBuffer       = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in, through AEffect::dispatcher. The extended set continues at effNumOpcodes.
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,               // 1
    effSetProgram,          // 2
    effGetProgram,          // 3
    effSetProgramName,      // 4
    effGetProgramName,      // 5
    effGetParamLabel,       // 6
    effGetParamDisplay,     // 7
    effGetParamName,        // 8
    effGetVu,               // 9
    effSetSampleRate,       // 10
    effSetBlockSize,        // 11
    effMainsChanged,        // 12
    effEditGetRect,         // 13
    effEditOpen,            // 14
    effEditClose,           // 15
    effEditDraw,            // 16
    effEditMouse,           // 17
    effEditKey,             // 18
    effEditIdle,            // 19
    effEditTop,             // 20
    effEditSleep,           // 21
    effIdentify,            // 22
    effGetChunk,            // 23
    effSetChunk,            // 24
    effNumOpcodes           // 25
};

// Plug-in to host, through the audioMasterCallback. The extended set continues after 4.
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,      // 1
    audioMasterCurrentId,    // 2
    audioMasterIdle,         // 3
    audioMasterPinConnected  // 4
};

// Fixed sizes of the text buffers the host hands over; the terminating zero counts.
enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

#pragma pack(pop)

#endif
