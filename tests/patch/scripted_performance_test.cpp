#include "tests/patch/sound_rig.h"

#include "patch/presets/parameter_table.h"
#include "tests/patch/scripted_performance_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace patchrt {
namespace {

constexpr double kRate = 44100;
constexpr Index kBlock = 512;
constexpr int kBlocks = 620; // about 7.2 seconds

// A decaying stereo tone per slot, each with its own pitch and length, the right channel a fifth
// above the left.
std::vector<float> kitSample(int slot)
{
    const std::size_t frames = 2500 + 150 * static_cast<std::size_t>(slot);
    const double frequency = 110 * std::pow(2.0, slot / 7.0);
    auto tone = [frequency](double ratio) {
        return [frequency, ratio](std::size_t f) {
            const double t = static_cast<double>(f) / kRate;
            return 0.6 * std::sin(2 * M_PI * frequency * ratio * t) * std::exp(-t / 0.03);
        };
    };
    return stereoFrames(frames, tone(1), tone(1.5));
}

// Fader position over time: a triangle sweeping the whole travel every 1.4 seconds.
double sweep(double ms)
{
    const double phase = std::fmod(ms / 1400, 1.0);
    return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

struct Performance {
    std::vector<PatchCoreRig::Note> notes;
    std::vector<float> output;
};

// The script: a kit, a mix, the transport running at 120 BPM with "16n" quantizing, fader sweeps,
// a pause long enough for the looper to replay, a tempo change, sweeps again, then the transport
// stopped (quantizing passes through) for a last sweep.
Performance perform()
{
    SoundRig rig(kRate, kBlock);
    for (int slot = 0; slot < 28; slot++)
        EXPECT_TRUE(rig.load(slot, kitSample(slot), 2, kRate)) << slot;
    std::vector<double> pans, gains;
    for (int slot = 0; slot < 28; slot++) {
        pans.push_back((slot % 5 - 2) / 2.5);
        gains.push_back(-(slot % 4) * 2.0);
    }
    rig.sendList("Kit Pans", pans);
    rig.sendList("Kit Gains", gains);
    const std::pair<ParameterIndex, number> mix[] = {
        {params::kGlobalGain, -3},   {params::kGlobalPan, 0.1},    {params::kGroup2Pitch, 3},
        {params::kGroup3Filter, 40}, {params::kGroup5Filter, -50}, {params::kGroup6Gain, -9},
        {params::kSpread, 0.8},      {params::kSkew, 0.3},         {params::kShaker, 0.7},
        {params::kLooperEnable, 1},  {params::kLooperBars, 4},     {params::kBaseNote, 30},
    };
    for (const auto& [index, value] : mix)
        rig.set(index, value);
    rig.tempo(120);
    rig.transport(true);
    rig.beatTime(0);

    const double start = rig.now();
    int block = 0;
    for (; block < kBlocks; block++) {
        const double ms = rig.now() - start;
        const bool pause = ms > 2600 && ms < 4600; // idle: the looper takes over
        if (!pause && block % 2 == 0)
            rig.set(params::kFader, sweep(ms));
        if (block == 400)
            rig.tempo(100);
        if (block == 520)
            rig.transport(false);
        rig.runBlocks(1);
    }
    return {rig.notes, rig.output};
}

// One line per MIDI event and one per block of audio (energy and peak of each channel), which
// compare with a small tolerance so that the reference does not depend on the last bit of libm.
std::string describe(const Performance& p)
{
    std::ostringstream out;
    for (const auto& n : p.notes)
        out << "midi " << n.block << ' ' << n.status << ' ' << n.note << ' ' << n.velocity << '\n';
    char line[128];
    for (std::size_t b = 0; b * 2 * kBlock < p.output.size(); b++) {
        double stats[4] = {0, 0, 0, 0};
        for (int channel = 0; channel < 2; channel++) {
            const float* x = &p.output[(2 * b + channel) * kBlock];
            for (Index i = 0; i < kBlock; i++) {
                stats[2 * channel] += static_cast<double>(x[i]) * x[i];
                stats[2 * channel + 1] = std::max(stats[2 * channel + 1], std::fabs(static_cast<double>(x[i])));
            }
        }
        std::snprintf(line, sizeof line, "audio %zu %.9g %.9g %.9g %.9g\n", b, stats[0], stats[1], stats[2], stats[3]);
        out << line;
    }
    return out.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool sameLine(const std::string& actual, const std::string& expected)
{
    if (actual.rfind("audio", 0) != 0 || expected.rfind("audio", 0) != 0)
        return actual == expected;
    std::istringstream a(actual.substr(5)), e(expected.substr(5));
    double x, y;
    while (e >> y) {
        if (!(a >> x))
            return false;
        if (std::fabs(x - y) > 1e-9 + 1e-6 * std::fabs(y))
            return false;
    }
    return !(a >> x);
}

TEST(ScriptedPerformanceTest, IsDeterministicAndMatchesTheStoredReference)
{
    const Performance first = perform();
    const Performance second = perform();
    ASSERT_EQ(first.output, second.output);
    ASSERT_EQ(first.notes.size(), second.notes.size());

    const std::string actual = describe(first);
    if (const char* path = std::getenv("TROMVELIX_WRITE_PERFORMANCE_REFERENCE")) {
        std::ofstream(path) << "#pragma once\n\n// Written by scripted_performance_test.cpp: run it with "
                               "TROMVELIX_WRITE_PERFORMANCE_REFERENCE set to\n"
                               "// this file's path after an intended change to the sound or the MIDI.\n"
                               "inline constexpr const char* kScriptedPerformanceReference = R\"(\n"
                            << actual << ")\";\n";
        GTEST_SKIP() << "reference written to " << path;
    }
    const std::vector<std::string> got = lines(actual);
    const std::vector<std::string> want = lines(kScriptedPerformanceReference + 1);
    ASSERT_EQ(got.size(), want.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < got.size() && mismatches < 10; i++)
        if (!sameLine(got[i], want[i])) {
            ADD_FAILURE() << "line " << i + 1 << "\n  got:  " << got[i] << "\n  want: " << want[i];
            mismatches++;
        }

    // The performance exercises what it means to: notes from the live sweeps, from the looper's
    // replay during the pause, and sound in both channels.
    int notesInPause = 0, noteOns = 0;
    for (const auto& n : first.notes) {
        noteOns += n.velocity > 0;
        const double ms = n.block * kBlock * 1000 / kRate;
        notesInPause += n.velocity > 0 && ms > 2900 && ms < 4600;
    }
    EXPECT_GT(noteOns, 50);
    EXPECT_GT(notesInPause, 5);
}

} // namespace
} // namespace patchrt
