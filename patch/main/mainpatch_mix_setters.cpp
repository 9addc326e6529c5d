#include "patch/main/mainpatch.h"

#include "patch/sound/gain_law.h"
#include "patch/subpatchers/subpatchers.h"

namespace patchrt {

// Mix-stage setters: global and group gain, pan, pitch and filter. Each setter has already taken
// the common setter steps; a delivery into a subpatcher starts with that subpatcher's time step.

void mainpatch::globalGainChanged(number v)
{
    groupGainChanged(0, v);
}

void mainpatch::globalPanChanged(number v)
{
    mix.panPosition = (v + mix.panOffset) * mix.panFactor;
    const number a = mix.panPosition;
    setMasterGainRight(panWindow(a - 1) * mix.masterGain);
    setMasterGainLeft(panWindow(a) * mix.masterGain);
}

void mainpatch::globalPitchChanged(number v)
{
    for (int group = 1; group <= 8; ++group) {
        GroupVoiceSubpatcher* voice = voiceOfGroup(group);
        voice->setCurrentTime(_currentTime);
        voice->globalPitch() = v;
    }
}

// Group 0 is the master gain stage ("Global Gain").
void mainpatch::groupGainChanged(int group, number v)
{
    GroupGainSubpatcher* stage = gainStageOfGroup(group);
    stage->setCurrentTime(_currentTime);
    stage->receiveGain(v);
}

void mainpatch::groupPitchChanged(int group, number v)
{
    GroupVoiceSubpatcher* voice = voiceOfGroup(group);
    voice->setCurrentTime(_currentTime);
    voice->groupPitch() = v;
}

void mainpatch::groupFilterChanged(int group, number v)
{
    GroupFilterSubpatcher* filter = filterOfGroup(group);
    filter->setCurrentTime(_currentTime);
    filter->receiveFilter(v);
}

} // namespace patchrt
