/*
 * Writes the kit to disk. It creates destination/kitProvider/kitFileName, then renders, finishes
 * and writes each sample in slot order as a WAV named after its id. Finally it writes the kit text
 * beside the sample folder.
 */
#include "tools/kit_generator/kit_writer.h"

#include "tools/kit_generator/kit_description.h"
#include "tools/kit_generator/sample_finishing.h"
#include "tools/kit_generator/wav_file.h"

#include <filesystem>
#include <system_error>

namespace kitgen {
std::string writeKit(const std::string& destination)
{
    namespace fs = std::filesystem;
    const fs::path kitFolder = fs::path(destination) / kitProvider;
    const fs::path sampleFolder = kitFolder / kitFileName;

    std::error_code error;
    fs::create_directories(sampleFolder, error);
    if (error)
        return "cannot create " + sampleFolder.string() + ": " + error.message();

    // The first failed write returns at once; files already written stay on disk and no XML is
    // written.
    for (const auto& sample : kitSamples()) {
        StereoSound sound = sample.make();
        finishSample(sound);
        const fs::path file = sampleFolder / (std::string(sample.id) + ".wav");
        if (!writeFileBytes(file.string(), encodeWav24(sound)))
            return "cannot write " + file.string();
    }

    const std::string text = kitFileText();
    const fs::path kitFile = kitFolder / (std::string(kitFileName) + ".xml");
    if (!writeFileBytes(kitFile.string(), std::vector<std::uint8_t>(text.begin(), text.end())))
        return "cannot write " + kitFile.string();
    return {};
}
} // namespace kitgen
