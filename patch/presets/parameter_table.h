#pragma once

#include <cstdint>

namespace patchrt {
namespace params {

// The 54 parameters of the main patcher. The order is the public index order that hosts,
// presets and the editor rely on; it interleaves the group gains, pitches and filters.
enum Index : std::int64_t {
    kFader = 0,
    kLooperEnable = 1,
    kLooperBars = 2,
    kSpread = 3,
    kSkew = 4,
    kQuantize = 5,
    kInvertSkew = 6,
    kTrigARight = 7, // .. kTrigARight + 7 = "Trig H Right"
    kTrigALeft = 15, // .. kTrigALeft + 7 = "Trig H Left"
    kShaker = 23,
    kShakeRight = 24,
    kShakeLeft = 25,
    kBaseNote = 26,
    kGlobalGain = 27,
    kGlobalPan = 28,
    kGroup1Gain = 29,
    kGroup2Gain = 30,
    kGroup1Pitch = 31,
    kGroup1Filter = 32,
    kGlobalPitch = 33,
    kGroup2Pitch = 34,
    kGroup2Filter = 35,
    kGroup3Gain = 36,
    kGroup4Gain = 37,
    kGroup3Pitch = 38,
    kGroup3Filter = 39,
    kGroup4Pitch = 40,
    kGroup4Filter = 41,
    kGroup5Gain = 42,
    kGroup6Gain = 43,
    kGroup5Pitch = 44,
    kGroup5Filter = 45,
    kGroup6Pitch = 46,
    kGroup6Filter = 47,
    kGroup7Gain = 48,
    kGroup8Gain = 49,
    kGroup7Pitch = 50,
    kGroup7Filter = 51,
    kGroup8Pitch = 52,
    kGroup8Filter = 53,
    kCount = 54
};

// Parameters of one class share their range and their conversion formulas.
enum class Kind {
    UnitContinuous, // 0 .. 1
    OnOff,          // 0 .. 1, two steps
    LooperBars,     // 0 .. 4, five steps
    Quantize,       // 0 .. 7, eight steps
    BaseNote,       // 0 .. 100, 101 steps
    Bipolar,        // -1 .. 1
    Gain,           // -72 .. 6 dB, exponent 0.3
    Pitch,          // -12 .. 12 semitones
    Filter          // -100 .. 100
};

struct Row {
    const char* name; // also the parameter's id
    double minimum;
    double maximum;
    double initial;
    int steps;                     // 0 = continuous
    const char* const* enumValues; // null, or `steps` names
    double exponent;
    const char* unit;
    Kind kind;
};

// The row of a parameter, or null for any index outside 0 .. 53 (negative ones included).
const Row* row(std::int64_t index);

// Group g (1 .. 8) to its gain, pitch and filter parameter.
std::int64_t groupGainIndex(int group);
std::int64_t groupPitchIndex(int group);
std::int64_t groupFilterIndex(int group);

// The conversions of the parameter interface. For an index no parameter has, constrain and
// to-normalised return the value unchanged and from-normalised clamps to [0, 1].
// A value that is not a number is taken as the parameter's minimum, so it never reaches
// a setter, a stage or a host as NaN.
double constrain(std::int64_t index, double value);
double toNormalized(std::int64_t index, double value);
double fromNormalized(std::int64_t index, double normalized);

} // namespace params
} // namespace patchrt
