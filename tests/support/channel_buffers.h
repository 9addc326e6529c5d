#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tromvelix::test {

// Audio channels for a test block: `channels` arrays of `frames` samples, all
// set to `fill`, with the pointer array that process calls take.
template <typename Sample>
class ChannelBuffers {
public:
    ChannelBuffers(std::size_t channels, std::size_t frames, Sample fill = Sample(0))
        : data_(channels, std::vector<Sample>(frames, fill))
    {
        for (auto& channel : data_)
            pointers_.push_back(channel.data());
    }

    Sample* const* pointers() { return pointers_.data(); }
    const Sample* const* constPointers() const { return pointers_.data(); }
    std::vector<Sample>& operator[](std::size_t channel) { return data_[channel]; }
    std::size_t channels() const { return data_.size(); }
    void fill(Sample value)
    {
        for (auto& channel : data_)
            std::fill(channel.begin(), channel.end(), value);
    }

private:
    std::vector<std::vector<Sample>> data_;
    std::vector<Sample*> pointers_;
};

} // namespace tromvelix::test
