// Feeds arbitrary bytes through the kit file parse exactly as the kit manager reads a kit file,
// then asks for everything the manager and the kit-group panel ask for. The values that reach
// the patch must always be finite and inside the patch's ranges.
#include "processor/kits/kit_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
const char* const kSampleIds[] = {
    "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L",
    "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R",
    "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R",
    "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4", "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"
};

bool within (float value, float lowest, float highest)
{
    return std::isfinite (value) && value >= lowest && value <= highest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto kit = KitFile::parse (data, size);
    (void) kit.getProvider();
    (void) kit.getName();
    (void) kit.getGroupNames();

    for (const auto* id : kSampleIds)
    {
        if (const auto values = kit.findSample (id))
        {
            if (! within (values->group, 0.0f, 9.0f) || ! within (values->gain, -72.0f, 6.0f)
                || ! within (values->pan, -1.0f, 1.0f) || ! within (values->pitch, -12.0f, 12.0f))
                std::abort();
        }
    }
    return 0;
}
