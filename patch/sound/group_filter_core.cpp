#include "patch/sound/group_filter_core.h"

#include <algorithm>
#include <cmath>

namespace patchrt {

namespace {

constexpr double kCutoffLow = 20;
constexpr double kCutoffHigh = 21500;

// The patch's scale: fraction of the input range raised to the exponent with its sign kept.
double curve(double amount, double inStart, double inEnd)
{
    const double g = (amount - inStart) / (inEnd - inStart);
    const double shaped = g >= 0 ? std::pow(g, 4) : -std::pow(-g, 4);
    return kCutoffLow + (kCutoffHigh - kCutoffLow) * shaped;
}

double clampAmount(double v)
{
    return std::min(100.0, std::max(0.0, v));
}

// Amounts (a value or a ramp list) become cutoffs on the line; segments beyond what a line holds are dropped.
void receiveCutoffs(RampLine& line, double (*cutoffOf)(double), const double* amounts, std::size_t count,
                    const EventPosition& at)
{
    double cutoffs[RampLine::kMaxSegments];
    count = std::min(count, RampLine::kMaxSegments);
    for (std::size_t i = 0; i < count; ++i)
        cutoffs[i] = cutoffOf(amounts[i]);
    line.receive(cutoffs, count, at.blockStart, at.offset, at.sampleRate);
}

} // namespace

GroupFilterCore::GroupFilterCore()
    : lowpassLine(5, 0),
      highpassLine(5, 0),
      lowpass(kFilterLowpass),
      highpass(kFilterHighpass)
{
}

double GroupFilterCore::highpassCutoff(double amount)
{
    return curve(amount, 0, 100);
}
double GroupFilterCore::lowpassCutoff(double amount)
{
    return curve(amount, 100, 0);
}

void GroupFilterCore::initialize()
{
    quietBlock_.valid = false;
    filterInput = 0;
    qConstant = 0.8;
    qInput = 0;
    minimumQ = 0.000000001;
    angleFactor = 6.283185307179586 / 44100;
    lowpassLine.reset(5, 0);
    highpassLine.reset(5, 0);
}

void GroupFilterCore::prepare(double sampleRate, double blockSize)
{
    quietBlock_.valid = false;
    angleFactor = 6.283185307179586 / sampleRate;
    lowpass.prepare(blockSize);
    highpass.prepare(blockSize);
    lowpassState[0] = lowpassState[1] = SvfState{};
    highpassState[0] = highpassState[1] = SvfState{};
}

void GroupFilterCore::receiveFilter(double value, const EventPosition& at)
{
    filterInput = value;
    const double high = clampAmount(value);
    receiveHighpassAmount(&high, 1, at);
    const double low = clampAmount(value * -1);
    receiveLowpassAmount(&low, 1, at);
}

void GroupFilterCore::receiveHighpassAmount(const double* amounts, std::size_t count, const EventPosition& at)
{
    quietBlock_.valid = false;
    receiveCutoffs(highpassLine, highpassCutoff, amounts, count, at);
}

void GroupFilterCore::receiveLowpassAmount(const double* amounts, std::size_t count, const EventPosition& at)
{
    quietBlock_.valid = false;
    receiveCutoffs(lowpassLine, lowpassCutoff, amounts, count, at);
}

void GroupFilterCore::endQuietTail()
{
    SvfState* const states[4] = {&lowpassState[0], &lowpassState[1], &highpassState[0], &highpassState[1]};
    for (const SvfState* s : states)
        for (double v : {s->s1, s->s2, s->lastInput})
            if (!(std::fabs(v) < kTailFloor))
                return;
    for (SvfState* s : states)
        s->s1 = s->s2 = s->lastInput = 0;
}

namespace {

// A cutoff line's block. A line with no segment holds its value for the whole block: then nothing
// is rendered, the value is left in `held` and the result is null.
const double* cutoffBlock(RampLine& line, double* buffer, std::size_t n, double blockStart, double& held)
{
    held = line.value();
    if (line.segmentCount() == 0)
        return nullptr;
    line.render(buffer, n, blockStart);
    return buffer;
}

bool fillSection(FilterSection& section, const double* cutoff, double held, double q, double minimumQ,
                 double sampleRate, double angleFactor, double* const* c, std::size_t n)
{
    return cutoff ? section.fillCoefficients(cutoff, q, minimumQ, sampleRate, angleFactor, c, n)
                  : section.fillCoefficients(held, q, minimumQ, sampleRate, angleFactor, c, n);
}

} // namespace

void GroupFilterCore::render(const double* in0, const double* in1, double* out0, double* out1, double blockStart,
                             double sampleRate, const FilterBuffers& b, std::size_t n)
{
    quietBlock_.valid = false;
    double lowHeld = 0, highHeld = 0;
    const double* low = cutoffBlock(lowpassLine, b.lowpassCutoff, n, blockStart, lowHeld);
    const double* high = cutoffBlock(highpassLine, b.highpassCutoff, n, blockStart, highHeld);
    double* const* c = b.coefficients;

    // The highpass runs channel 1 first: with both outputs on one scratch buffer, channel 0's
    // result is the one kept.
    if (fillSection(lowpass, low, lowHeld, qInput, minimumQ, sampleRate, angleFactor, c, n)) {
        // The lowpass holds one set, so the arrays are free for the highpass.
        if (fillSection(highpass, high, highHeld, qInput, minimumQ, sampleRate, angleFactor, c, n)) {
            runSvfSeriesPair(in0, in1, lowpass.coefficients(), highpass.coefficients(), out0, out1, lowpassState,
                             highpassState, n);
            return;
        }
        runSvfPairConstant(in0, in1, lowpass.coefficients(), b.channel0, b.channel1, lowpassState[0], lowpassState[1],
                           n);
        runSvfPair(b.channel1, b.channel0, c, out1, out0, highpassState[1], highpassState[0], n);
        return;
    }
    runSvfPair(in0, in1, c, b.channel0, b.channel1, lowpassState[0], lowpassState[1], n);
    if (fillSection(highpass, high, highHeld, qInput, minimumQ, sampleRate, angleFactor, c, n))
        runSvfPairConstant(b.channel1, b.channel0, highpass.coefficients(), out1, out0, highpassState[1],
                           highpassState[0], n);
    else
        runSvfPair(b.channel1, b.channel0, c, out1, out0, highpassState[1], highpassState[0], n);
}

void GroupFilterCore::renderSilent(double blockStart, double sampleRate, const FilterBuffers& b, std::size_t n)
{
    const FilterSection lowpassBefore = lowpass;
    const FilterSection highpassBefore = highpass;
    const bool linesHeld = lowpassLine.segmentCount() == 0 && highpassLine.segmentCount() == 0;
    double lowHeld = 0, highHeld = 0;
    const double* low = cutoffBlock(lowpassLine, b.lowpassCutoff, n, blockStart, lowHeld);
    const double* high = cutoffBlock(highpassLine, b.highpassCutoff, n, blockStart, highHeld);
    // Zero memories and silent input give zeros whatever the (always finite) coefficients are, and
    // a change of coefficients carries zero memories on as zeros, so only the checks' bookkeeping
    // matters.
    fillSection(lowpass, low, lowHeld, qInput, minimumQ, sampleRate, angleFactor, nullptr, n);
    fillSection(highpass, high, highHeld, qInput, minimumQ, sampleRate, angleFactor, nullptr, n);
    quietBlock_.valid = linesHeld && lowpass.sameState(lowpassBefore) && highpass.sameState(highpassBefore);
    quietBlock_.lowpassCutoff = lowHeld;
    quietBlock_.highpassCutoff = highHeld;
    quietBlock_.q = qInput;
    quietBlock_.minimumQ = minimumQ;
    quietBlock_.sampleRate = sampleRate;
    quietBlock_.n = n;
}

} // namespace patchrt
