#pragma once

#include <cstddef>
#include <cstdint>

namespace patchrt {

// Time on the engine's clock, in milliseconds.
using MillisecondTime = double;

using number = double;
using Index = std::size_t;

using ParameterIndex = std::int64_t;
using ParameterValue = double;

using SampleValue = double;
using SampleIndex = std::int64_t;
using SampleArray = SampleValue* const*;
using ConstSampleArray = const SampleValue* const*;

using ClockIndex = std::int64_t;
using DataRefIndex = std::int64_t;
using OutletIndex = std::int64_t;
using MessageIndex = std::int64_t;

using MidiPort = std::int32_t;
using MidiData = std::uint8_t;
using ConstByteArray = const MidiData*;

using Tempo = double;
using BeatTime = double;
using TransportState = std::int32_t;
using TimeSignatureValue = std::int32_t;

using ConstCharPointer = const char*;

} // namespace patchrt
