/*
 * A patch that keeps only its prepare settings and outputs silence.
 */
#include "runtime/engine/null_patcher.h"

#include <algorithm>

namespace patchrt {

void NullPatcher::prepareToProcess(number sampleRate, Index maxBlockSize, bool /*force*/)
{
    sampleRate_ = sampleRate;
    maxBlockSize_ = maxBlockSize;
}

void NullPatcher::process(ConstSampleArray /*audioInput*/, Index /*numInputs*/, SampleArray audioOutput,
                          Index numOutputs, Index frameCount)
{
    for (Index channel = 0; channel < numOutputs; ++channel) {
        // Null channel pointers are skipped; every other channel gets frameCount zero samples.
        if (audioOutput[channel] != nullptr)
            std::fill_n(audioOutput[channel], frameCount, SampleValue{0});
    }
}

const MessageInfo* NullPatcher::getMessageInfo(MessageIndex /*index*/)
{
    // One static entry, so the returned pointer stays valid and is the same for every index.
    static const MessageInfo none{"", MessageIOTypeUndefined};
    return &none;
}

} // namespace patchrt
