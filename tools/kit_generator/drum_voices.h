#pragma once

#include "tools/kit_generator/stereo_sound.h"

// The sixteen lane hits, synthesised from oscillators and seeded noise. Pitched hits sit in
// A minor pentatonic (A, C, D, E, G) so that a sweep across the lanes plays a phrase, not a clash.
// Each function returns the raw sound; finishSample makes it a clean one-shot.
namespace kitgen {
StereoSound deepKick();   // A1 body, long boom
StereoSound punchKick();  // C2 body, short and driven
StereoSound fatSnare();   // G3 body, wide noise
StereoSound tightSnare(); // A3 body, bright short noise
StereoSound handClap();   // four quick bursts and a short room tail
StereoSound closedHat();
StereoSound tightHat(); // shorter and brighter than closedHat
StereoSound pedalHat(); // darker, a little longer than closedHat
StereoSound openHat();
StereoSound lowTom();   // A2
StereoSound midTom();   // D3
StereoSound highTom();  // G3
StereoSound rimClick(); // C5 and A6 tones under the crack
StereoSound cowbell();  // D5 and A5 partials
StereoSound blip();     // E5 sine ping
StereoSound zapDrop();  // falls from A5 to A2
} // namespace kitgen
