#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "patch/sound/filter_section.h"
#include "patch/sound/group_voice_core.h"
#include "patch/sound/ramp_line.h"
#include "patch/sound/state_variable_filter.h"

namespace patchrt {

// Scratch signals a filter renders into; each holds at least one block.
struct FilterBuffers {
    double* lowpassCutoff;
    double* highpassCutoff;
    double* coefficients[kSvfCoefficientCount];
    double* channel0; // first-section outputs of the two channels
    double* channel1;
};

// One group's filter: a lowpass then a highpass section on each channel, the Filter value
// (-100..100) sweeping one cutoff or the other along a fourth-power curve.
class GroupFilterCore {
public:
    GroupFilterCore();

    void initialize();
    void prepare(double sampleRate, double blockSize);

    // The Filter input: highpass amount first, then lowpass amount.
    void receiveFilter(double value, const EventPosition& at);
    void receiveHighpassAmount(const double* amounts, std::size_t count, const EventPosition& at);
    void receiveLowpassAmount(const double* amounts, std::size_t count, const EventPosition& at);

    // The resonance that the main patcher's set-up copies into the Q input.
    void copyQConstantToInput() { qInput = qConstant; }

    // in0/in1 and out0/out1 are the two channels; inputs and outputs may alias each other.
    void render(const double* in0, const double* in1, double* out0, double* out1, double blockStart, double sampleRate,
                const FilterBuffers& buffers, std::size_t n);

    // True when every section memory of both channels is zero: a block of silent input then
    // leaves the outputs at zero and the memories as they are, whatever the coefficients.
    bool settled() const
    {
        // Asked of every group in every block: the twelve values' bits without their signs, ORed,
        // are zero exactly when each value == 0 (a NaN has bits left), without a branch apiece.
        // The last inputs count too: a change of coefficients carries the memory on from them.
        std::uint64_t bits = 0;
        for (const SvfState* s : {&lowpassState[0], &lowpassState[1], &highpassState[0], &highpassState[1]})
            bits |= magnitudeBits(s->s1) | magnitudeBits(s->s2) | magnitudeBits(s->lastInput);
        return bits == 0;
    }
    // After a block of silent input: memories whose every value is below kTailFloor are set to
    // exact zero (the filter is then settled). Left alone, a 20 Hz section rings on for about ten
    // seconds before its numbers leave the normal range, all of it some 600 dB below full scale;
    // ended here, a group falls silent (and is skipped) within a second of its voice.
    static constexpr double kTailFloor = 1e-30;
    void endQuietTail();

    // A block of silent input on a settled filter: the cutoff lines and the coefficient checks
    // move on as render would move them; nothing is written to any output.
    void renderSilent(double blockStart, double sampleRate, const FilterBuffers& buffers, std::size_t n);

    // A silent block is a function of the filter's state and the block's inputs alone. True when
    // the last one left the state exactly as it found it and this one has the same inputs: it
    // would do the same, so renderSilent may be left out. Any other use of the filter forgets.
    bool repeatsQuietBlock(double sampleRate, std::size_t n) const
    {
        const QuietBlock& b = quietBlock_;
        return b.valid && lowpassLine.segmentCount() == 0 && highpassLine.segmentCount() == 0 &&
               lowpassLine.value() == b.lowpassCutoff && highpassLine.value() == b.highpassCutoff && qInput == b.q &&
               minimumQ == b.minimumQ && sampleRate == b.sampleRate && n == b.n;
    }

    static double highpassCutoff(double amount);
    static double lowpassCutoff(double amount);

    double filterInput = 0;
    double qConstant = 0.8;
    double qInput = 0;
    double minimumQ = 0.000000001;
    double angleFactor = 6.283185307179586 / 44100;
    RampLine lowpassLine;
    RampLine highpassLine;
    FilterSection lowpass;
    FilterSection highpass;
    SvfState lowpassState[2];
    SvfState highpassState[2];

private:
    static std::uint64_t magnitudeBits(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits << 1;
    }

    // The inputs of the last silent block that left the state as it found it.
    struct QuietBlock {
        bool valid = false;
        double lowpassCutoff = 0, highpassCutoff = 0, q = 0, minimumQ = 0, sampleRate = 0;
        std::size_t n = 0;
    };

    QuietBlock quietBlock_;
};

} // namespace patchrt
