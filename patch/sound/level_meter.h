#pragma once

#include <cstddef>
#include <cstdint>

namespace patchrt {

// Peak meter of one stereo pair. It collects the block peak of the mono mix and, once per
// report interval (a whole number of blocks), hands the peak over for a report; the report
// turns it into the smoothed level that "GroupRms" carries.
class LevelMeter {
public:
    // Interval and countdown in samples: trunc(sample rate x 50 ms).
    void prepare(double sampleRate);

    // Takes one block of the stereo pair. Returns true when a report is due; the peak to report
    // is then in reportValue() and the running peak starts again from 0.
    bool processBlock(const double* left, const double* right, std::size_t n);
    // The same for a block of zeros on both channels: only the countdown moves.
    bool processSilentBlock(std::size_t n) { return countBlock(n); }
    double reportValue() const { return reportValue_; }

    // Applies a report: scaled level v^0.2, rising at once, falling by a tenth per report.
    // Returns the new smoothed level.
    double applyReport(double value);

    double level() const { return level_; }
    std::int64_t interval() const { return interval_; }

private:
    // Moves the countdown on by n; a block that takes it to zero or below reports.
    bool countBlock(std::size_t n)
    {
        countdown_ -= static_cast<std::int64_t>(n);
        if (countdown_ > 0)
            return false;
        return report();
    }
    bool report();

    std::int64_t interval_ = 0;
    std::int64_t countdown_ = 0;
    double peak_ = 0;
    double reportValue_ = 0;
    double level_ = 0;
};

} // namespace patchrt
