// Feeds arbitrary bytes through the kit file parse exactly as the kit manager reads a kit file,
// then asks for everything the manager and the kit-group panel ask for. The values that reach
// the patch are the kit's own, which the patch bounds as they arrive; they are never NaN.
#include "processor/constants/sample_buffer_ids.h"
#include "processor/kits/kit_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto kit = KitFile::parse(data, size);
    (void)kit.getProvider();
    (void)kit.getName();
    (void)kit.getGroupNames();

    for (const auto& id : sampleBufferIds) {
        if (const auto values = kit.findSample(id)) {
            if (std::isnan(values->group) || std::isnan(values->gain) || std::isnan(values->pan) ||
                std::isnan(values->pitch))
                std::abort();
        }
    }
    return 0;
}
