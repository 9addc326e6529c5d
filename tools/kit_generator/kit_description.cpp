#include "tools/kit_generator/kit_description.h"

#include "tools/kit_generator/drum_voices.h"
#include "tools/kit_generator/shaker_voices.h"
#include "tools/kit_generator/spoken_counts.h"

#include <cstdio>

namespace kitgen {
namespace {
enum Group { kicks = 1, snares, hats, toms, percussion, shakers, countA, countB };

template <int number, CountVoice voice>
StereoSound count()
{
    return spokenCount(number, voice);
}

// Lanes A (bottom) to H (top). Rising through the right row and falling back through the left row
// plays sixteen steps: kick on the first step and on the ninth (right A, left H), snare or clap on
// the fifth, eighth and thirteenth, hats between, and the pitched toms, blip and zap climbing from
// A2 as the fader rises and falling back as it descends. Neighbouring lanes sit in different
// groups so that a quick sweep does not cut a hit off with the next one; hats share a group so
// that a closed hat chokes the open one, as on a kit.
const std::array<KitSample, 28> samples{{
    {"TRIG_01L", zapDrop, percussion, -14.0, -0.15, 0.0}, // A5 down to A2
    {"TRIG_02L", blip, toms, -12.0, -0.45, 0.0},          // E5
    {"TRIG_03L", cowbell, percussion, -9.0, -0.35, 0.0},
    {"TRIG_04L", tightSnare, snares, -8.0, -0.05, 0.0},
    {"TRIG_05L", pedalHat, hats, -13.0, -0.3, 0.0},
    {"TRIG_06L", highTom, toms, -11.0, 0.4, 0.0}, // G3
    {"TRIG_07L", openHat, hats, -16.0, -0.25, 0.0},
    {"TRIG_08L", punchKick, kicks, -8.0, 0.0, 0.0}, // C2

    {"TRIG_01R", deepKick, kicks, -7.0, 0.0, 0.0}, // A1
    {"TRIG_02R", closedHat, hats, -10.0, 0.3, 0.0},
    {"TRIG_03R", lowTom, toms, -10.0, -0.3, 0.0}, // A2
    {"TRIG_04R", rimClick, percussion, -9.0, 0.25, 0.0},
    {"TRIG_05R", fatSnare, snares, -7.0, 0.05, 0.0},
    {"TRIG_06R", midTom, toms, -10.0, 0.15, 0.0}, // D3
    {"TRIG_07R", tightHat, hats, -11.0, 0.35, 0.0},
    {"TRIG_08R", handClap, snares, -7.0, 0.1, 0.0},

    {"SHAKEA_L", beadShakerDown, shakers, -13.0, -0.4, 0.0},
    {"SHAKEA_R", beadShakerUp, shakers, -13.0, 0.4, 0.0},
    {"SHAKEB_L", tambourineDown, shakers, -15.0, -0.55, 0.0},
    {"SHAKEB_R", tambourineUp, shakers, -13.0, 0.55, 0.0},

    {"COUNTA_1", count<1, CountVoice::low>, countA, -8.0, -0.15, 0.0},
    {"COUNTA_2", count<2, CountVoice::low>, countA, -8.0, -0.15, 0.0},
    {"COUNTA_3", count<3, CountVoice::low>, countA, -8.0, -0.15, 0.0},
    {"COUNTA_4", count<4, CountVoice::low>, countA, -8.0, -0.15, 0.0},
    {"COUNTB_1", count<1, CountVoice::high>, countB, -8.0, 0.15, 0.0},
    {"COUNTB_2", count<2, CountVoice::high>, countB, -8.0, 0.15, 0.0},
    {"COUNTB_3", count<3, CountVoice::high>, countB, -8.0, 0.15, 0.0},
    {"COUNTB_4", count<4, CountVoice::high>, countB, -8.0, 0.15, 0.0},
}};

const std::array<const char*, 8> groupNames{"Kicks", "Snares", "Hats", "Toms", "Perc", "Shakers", "Count A", "Count B"};

// Shortest round-trip text is not needed here: every number in the table has at most two decimals.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value + 0.0); // + 0.0 turns -0 into 0
    return text;
}
} // namespace

const std::array<KitSample, 28>& kitSamples()
{
    return samples;
}

const std::array<const char*, 8>& kitGroupNames()
{
    return groupNames;
}

std::string kitFileText()
{
    // No character in the table needs escaping in an attribute.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    text += std::string("<KIT provider=\"") + kitProvider + "\" name=\"" + kitDisplayName + "\">\n";
    text += "  <SAMPLES>\n";
    for (const auto& s : samples)
        text += std::string("    <SAMPLE id=\"") + s.id + "\" group=\"" + std::to_string(s.group) + "\" gain=\"" +
                number(s.gainDb) + "\" pan=\"" + number(s.pan) + "\" pitch=\"" + number(s.pitch) + "\"/>\n";
    text += "  </SAMPLES>\n";
    text += "  <GROUPS>\n";
    for (std::size_t g = 0; g < groupNames.size(); ++g)
        text += "    <GROUP id=\"" + std::to_string(g + 1) + "\" name=\"" + groupNames[g] + "\"/>\n";
    text += "  </GROUPS>\n";
    text += "</KIT>\n";
    return text;
}
} // namespace kitgen
