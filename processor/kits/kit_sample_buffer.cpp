/*
 * Builds kit sample blocks from WAV files and keeps two counts of them. One is a process-wide
 * count of blocks alive; the other is a per-owner held count that a caller attaches with holdIn.
 * giveBack is the one place where both counts go down, and the destructor calls it too, so a block
 * given back and then destroyed is counted once. The file also holds the kit budget, which tests
 * may lower.
 */
#include "processor/kits/kit_sample_buffer.h"

#include "platform/read_only_file.h"

std::atomic<int> KitSampleBuffer::blocksAlive{0};

namespace {
// The kit worker's source: a regular file, opened without waiting and read where the reader asks.
class FileByteSource : public WavByteSource {
public:
    explicit FileByteSource(ReadOnlyFile& f) : file(f) {}
    std::uint64_t getSize() const override { return file.getSize(); }
    bool read(std::uint64_t position, void* destination, std::size_t count) override
    {
        // A short read counts as a failure, so the reader never decodes bytes it did not get.
        return file.readAt(position, destination, count) == static_cast<std::int64_t>(count);
    }

private:
    ReadOnlyFile& file;
};

// Read by getKitBudgetBytes at the start of each kit load, so an override takes effect on the next
// load.
std::atomic<std::uint64_t> kitBudget{KitSampleBuffer::kKitBudgetBytes};
} // namespace

KitSampleBuffer::KitSampleBuffer(WavSampleReader::Samples decoded)
    : data(std::move(decoded.data)),
      channels(decoded.channels),
      frames(decoded.frames),
      sampleRate(decoded.sampleRate)
{
    if (data != nullptr)
        blocksAlive.fetch_add(1);
}

KitSampleBuffer::~KitSampleBuffer()
{
    giveBack();
}

KitSampleBuffer::ReadResult KitSampleBuffer::read(const juce::File& file, const std::function<bool()>& shouldStop,
                                                  std::uint64_t budgetBytes)
{
    const auto opened = ReadOnlyFile::openRegular(file);
    // A path that is not a regular file, or cannot be opened, is a read failure rather than a
    // format error.
    if (opened == nullptr)
        return {nullptr, WavSampleReader::Status::readFailed};
    FileByteSource source(*opened);
    return read(source, shouldStop, budgetBytes);
}

KitSampleBuffer::ReadResult KitSampleBuffer::read(WavByteSource& source, const std::function<bool()>& shouldStop,
                                                  std::uint64_t budgetBytes)
{
    WavSampleReader reader(source, shouldStop);
    WavSampleReader::Samples decoded;
    const auto status = reader.readSamples({kMaxSeconds, kMaxTotalSamples, budgetBytes}, decoded);
    if (status != WavSampleReader::Status::ok)
        return {nullptr, status};
    // The budget reaches the reader as its byte limit, so a sample over what is left yields
    // overBudget and no block.
    return {std::unique_ptr<KitSampleBuffer>(new KitSampleBuffer(std::move(decoded))), status};
}

void KitSampleBuffer::holdIn(std::shared_ptr<std::atomic<int>> held)
{
    // A block is counted in one counter only; a second holdIn would count it twice.
    jassert(heldIn == nullptr);
    heldIn = std::move(held);
    heldIn->fetch_add(1);
}

void KitSampleBuffer::giveBack()
{
    // Checked before the reset, so a second call finds no data and leaves blocksAlive alone;
    // heldIn is cleared the same way.
    if (data != nullptr)
        blocksAlive.fetch_sub(1);
    data.reset();
    if (heldIn != nullptr) {
        heldIn->fetch_sub(1);
        heldIn.reset();
    }
}

void overrideKitBudgetForTests(std::uint64_t budgetBytes)
{
    kitBudget.store(budgetBytes);
}

void clearKitBudgetOverrideForTests()
{
    kitBudget.store(KitSampleBuffer::kKitBudgetBytes);
}

std::uint64_t getKitBudgetBytes()
{
    return kitBudget.load();
}
