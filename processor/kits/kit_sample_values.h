#pragma once

// The four numbers a kit gives one sample slot, as the patch reads them from its kit lists: the
// group whose voice plays the slot (only the whole numbers 1 to 8 name a voice), the gain offset
// in dB, the pan from -1 (left) to 1 (right) and the pitch offset in semitones.
// The values reach the patch as the kit file states them; the patch bounds every kit list as it
// arrives, so that is where a user's odd kit is made safe. Any thread.
struct KitSampleValues {
    float group = 0.0f;
    float gain = 0.0f;
    float pan = 0.0f;
    float pitch = 0.0f;

    // A slot the kit has no sample for: no voice, so a missing sample never cuts off the voice of
    // a group; unity gain, centre and no transposition.
    static KitSampleValues neutral() { return {}; }

    // Values as a kit file states them: a value that is not a number takes the neutral one, every
    // other passes unchanged (beyond a float's range it becomes an infinity of its sign).
    static KitSampleValues fromFile(double group, double gain, double pan, double pitch);

    bool operator==(const KitSampleValues& other) const
    {
        return group == other.group && gain == other.gain && pan == other.pan && pitch == other.pitch;
    }
};
