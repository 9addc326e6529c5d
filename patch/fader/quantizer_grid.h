#pragma once

// Grid arithmetic of the trigger quantizer: how long a metro waits for the next tick of a
// tempo-locked grid. Kept free of any patch state so that the numbers can be checked alone.

namespace patchrt {

// The grid's floating modulo. Its quirks (the integer path for whole numbers, the shortcuts for
// one or two periods either side of zero, the sign of a) decide where ticks land, so it is
// reproduced as the quantizer has always computed it.
double safeMod(double a, double b);

// Milliseconds between two ticks of a grid whose step is `fraction` of a beat, at `tempo` BPM.
// A tempo of 0 gives 0.
double metroIntervalMs(double tempo, double fraction);

// Milliseconds from now until the next grid point, for a metro with interval `intervalMs` at
// `tempo` BPM when the host stands at beat `beat`. A tick asking for its successor skips a grid
// point that is less than 0.005 ms ahead, since that point is the one being played now.
double metroDelayMs(double tempo, double intervalMs, double beat, bool fromTick);

} // namespace patchrt
