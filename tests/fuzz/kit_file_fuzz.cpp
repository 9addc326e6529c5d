// Feeds arbitrary bytes through the kit file parse exactly as the kit manager reads a kit file,
// then asks for everything the manager and the kit-group panel ask for. The values that reach
// the patch must always be finite and inside the patch's ranges.
#include "processor/constants/sample_buffer_ids.h"
#include "processor/kits/kit_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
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

    for (const auto& id : sampleBufferIds)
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
