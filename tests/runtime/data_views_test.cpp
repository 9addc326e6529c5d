/*
 * Tests typed views over a DataRef. These are the float and double audio buffers, IntBuffer, the
 * multibuffer that follows a DataRefGroup's selection, and the refcounted holders. A view computes
 * frames as bytes divided by channels times sample width, and resizes by requesting bytes from its
 * reference. On construction, an audio view gives an untyped reference its own type. A
 * CountingPlatform is installed for every test, and TearDown checks only for foreign frees, not
 * for leaks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/data/data_views.h"
#include "tests/support/counting_platform.h"

namespace {

using patchrt::DataRef;
using patchrt::DataRefGroup;
using patchrt::DataType;
using patchrt::DataViewRef;
using patchrt::Float32Buffer;
using patchrt::Float32BufferRef;
using patchrt::Float32MultiBuffer;
using patchrt::Float64Buffer;
using patchrt::Float64BufferRef;
using patchrt::IntBuffer;
using tromvelix::test::CountingPlatform;
using tromvelix::test::ScopedPlatform;

class DataViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(platform.foreignFrees.empty()) << "freed memory the platform never gave out";
    }

    CountingPlatform platform;
    ScopedPlatform scope{platform};
};

TEST_F(DataViewTest, AudioViewsTypeOnlyUntypedReferences)
{
    struct Case {
        const char* name;
        DataType start;
        int view; // 32 or 64
        DataType expected;
    };
    // An untyped reference becomes an audio buffer of the view's width, with 0 channels and 44100
    // Hz. A reference that already has a type is left alone, even a float buffer under a double
    // view.
    const Case cases[] = {
        {"float over untyped", {DataType::Untyped, 5, 1}, 32, {DataType::Float32AudioBuffer, 0, 44100}},
        {"double over untyped", {DataType::Untyped, 5, 1}, 64, {DataType::Float64AudioBuffer, 0, 44100}},
        {"float over typed", {DataType::Float32AudioBuffer, 2, 48000}, 32, {DataType::Float32AudioBuffer, 2, 48000}},
        {"double over float", {DataType::Float32AudioBuffer, 2, 48000}, 64, {DataType::Float32AudioBuffer, 2, 48000}},
    };
    for (const auto& c : cases) {
        DataRef ref("r", false);
        ref.setType(c.start);
        // The view lives only inside the branch; only the type its constructor leaves on the
        // reference is checked.
        if (c.view == 32)
            Float32Buffer view(&ref);
        else
            Float64Buffer view(&ref);
        EXPECT_EQ(ref.getType().type, c.expected.type) << c.name;
        EXPECT_EQ(ref.getType().channels, c.expected.channels) << c.name;
        EXPECT_EQ(ref.getType().samplerate, c.expected.samplerate) << c.name;
    }
}

TEST_F(DataViewTest, IntBufferAlwaysRetypesAsTypedArray)
{
    DataRef ref("makenote_01_noteStatusobj", true);
    ref.setType({DataType::Float32AudioBuffer, 2, 48000});
    // IntBuffer retypes the reference to TypedArray even though it was already an audio buffer.
    IntBuffer view(&ref);
    EXPECT_EQ(ref.getType().type, DataType::TypedArray);
    EXPECT_EQ(view.getSize(), 0u);

    view.requestSize(512);
    // 512 elements take 2048 bytes, so 4 bytes each, and the new block reads back as zero.
    EXPECT_EQ(ref.getSizeInBytes(), 2048u);
    EXPECT_EQ(view.getSize(), 512u);
    EXPECT_EQ(view.getData()[511], 0u);
}

TEST_F(DataViewTest, FramesComeFromBytesAndChannels)
{
    std::vector<float> samples(2000);
    DataRef bound("TRIG_01L", false, nullptr, "buffer");
    bound.setData(reinterpret_cast<char*>(samples.data()), 8000);
    bound.setType({DataType::Float32AudioBuffer, 2, 44100});
    const Float32Buffer view(&bound);
    // 8000 bytes divided by 2 channels of 4-byte floats gives 1000 frames.
    EXPECT_EQ(view.getSize(), 1000u);
    EXPECT_EQ(view.getChannels(), 2u);
    EXPECT_EQ(view.getSamples(), samples.data());

    DataRef fresh("TRIG_02L", false);
    const Float32Buffer empty(&fresh);
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_EQ(empty.getSamples(), nullptr);

    // Data but no channels: no frames, and no division by zero.
    DataRef noChannels("x", false);
    noChannels.setData(reinterpret_cast<char*>(samples.data()), 8000);
    noChannels.setType({DataType::Float32AudioBuffer, 0, 44100});
    // With 0 channels the frame count is 0.
    EXPECT_EQ(Float32Buffer(&noChannels).getSize(), 0u);
}

TEST_F(DataViewTest, RequestsAndChannelChangesFollowTheSizingRules)
{
    DataRef ref("r", true);
    Float32Buffer view(&ref);

    // The request is frames times channels times 4, which is 0 while there are no channels, so
    // nothing is allocated.
    view.requestSize(100); // no channels yet: 0 bytes requested, nothing changes
    EXPECT_EQ(ref.getData(), nullptr);
    // The name copy is still the only allocation.
    EXPECT_EQ(platform.allocations, 1u) << "only the name copy";

    view.setChannels(2); // 0 frames: nothing to allocate
    EXPECT_EQ(ref.getData(), nullptr);
    EXPECT_EQ(view.getChannels(), 2u);

    // 100 frames × 2 channels × 4 bytes = 800 bytes.
    view.requestSize(100);
    EXPECT_EQ(ref.getSizeInBytes(), 800u);
    EXPECT_TRUE(ref.isSelfAllocated());
    EXPECT_TRUE(ref.isZeroFillPending());
    EXPECT_EQ(view.getSize(), 100u);
    char* const first = ref.getData();
    std::memset(first, 0x22, 400);

    // 50 frames needs 400 bytes, so the same block is kept.
    view.requestSize(50);
    EXPECT_EQ(ref.getData(), first);
    EXPECT_EQ(ref.getSizeInBytes(), 400u);
    EXPECT_EQ(view.getSize(), 50u);

    // 200 frames needs 1600 bytes. The 400 bytes of 0x22 are carried into the new block, byte 400
    // onward is zero, and the pending flag clears.
    view.requestSize(200);
    EXPECT_EQ(ref.getSizeInBytes(), 1600u);
    EXPECT_FALSE(platform.isLive(first));
    EXPECT_FALSE(ref.isZeroFillPending());
    EXPECT_EQ(ref.getData()[399], 0x22);
    EXPECT_EQ(ref.getData()[400], 0);
    EXPECT_EQ(view.getSamples(), reinterpret_cast<float*>(ref.getData()));

    // 2 -> 1 channel on 200 frames: new zeroed memory for 200 mono frames.
    const auto freesBefore = platform.frees;
    // Going from 2 channels to 1 keeps 200 frames, now 200 × 4 = 800 bytes, in a new zeroed block.
    // The stereo contents are not kept.
    view.setChannels(1);
    EXPECT_EQ(platform.frees, freesBefore + 1) << "the stereo block is freed";
    EXPECT_EQ(view.getSize(), 200u);
    EXPECT_EQ(view.getChannels(), 1u);
    EXPECT_EQ(ref.getSizeInBytes(), 800u);
    for (std::uint64_t i = 0; i < 200; ++i)
        ASSERT_EQ(view.getSamples()[i], 0.0f);

    const auto allocations = platform.allocations;
    // Setting the same channel count again neither allocates nor frees.
    view.setChannels(1);
    EXPECT_EQ(platform.allocations, allocations) << "same channel count: nothing";
}

TEST_F(DataViewTest, ChannelChangeDropsExternalDataWithoutFreeingIt)
{
    std::vector<float> external(400);
    DataRef ref("TRIG_01L", false);
    ref.setData(reinterpret_cast<char*>(external.data()), 1600);
    ref.setType({DataType::Float32AudioBuffer, 2, 44100});
    Float32Buffer view(&ref);
    // A channel change swaps the external data for an own allocation. The vector's memory is not
    // handed to free, which TearDown would report as a foreign free.
    view.setChannels(1);
    EXPECT_NE(ref.getData(), reinterpret_cast<char*>(external.data()));
    EXPECT_TRUE(ref.isSelfAllocated());
    EXPECT_EQ(view.getSize(), 200u);
}

TEST_F(DataViewTest, AppliedChannelRequestClearsAndResizes)
{
    // The looper's set-up: one requested channel, a byte request, apply.
    DataRef looper("looper", true, nullptr, "data");
    Float64Buffer view(&looper);
    // With no requested channel count, applying does nothing, even to the channel count.
    view.applyRequestedSize(); // no channel request: nothing at all
    EXPECT_EQ(looper.getType().channels, 0u);

    // 768000 bytes over 1 channel of 8-byte doubles gives 96000 frames. The later switch to 2
    // channels over the same bytes gives 48000.
    looper.setRequestedSizeInBytes(768000);
    view.setRequestedChannels(1);
    view.applyRequestedSize();
    EXPECT_EQ(view.getChannels(), 1u);
    EXPECT_EQ(view.getSize(), 96000u);
    EXPECT_TRUE(looper.isZeroFillPending());

    // A different channel count clears the bytes held before resizing.
    view.getSamples()[0] = 1.5;
    view.getSamples()[95999] = 2.5;
    view.setRequestedChannels(2);
    view.applyRequestedSize();
    EXPECT_EQ(view.getChannels(), 2u);
    EXPECT_EQ(view.getSize(), 48000u);
    EXPECT_EQ(view.getSamples()[0], 0.0);
    EXPECT_EQ(view.getSamples()[95999], 0.0);
}

// Counts its own destructions, so the test can see when a holder deletes the view.
class CountedView : public Float64Buffer {
public:
    CountedView(DataRef* ref, int& deletions) : Float64Buffer(ref), deletions_(deletions) {}
    ~CountedView() override { ++deletions_; }

private:
    int& deletions_;
};

TEST_F(DataViewTest, HoldersShareViewsAndTheLastOneDeletes)
{
    DataRef ref("looper", true);
    int deletions = 0;
    auto* first = new CountedView(&ref, deletions);
    {
        Float64BufferRef a;
        a.reset(first);
        EXPECT_EQ(first->getRefCount(), 1u);
        // Resetting a holder to the view it already holds keeps the count at 1, so the view is not
        // deleted.
        a.reset(first); // the same view again stays alive
        EXPECT_EQ(first->getRefCount(), 1u);
        EXPECT_EQ(deletions, 0);
        {
            Float64BufferRef b;
            b.reset(first);
            EXPECT_EQ(first->getRefCount(), 2u);
        }
        EXPECT_EQ(deletions, 0);
        // Replacing the only holder's view drops the first view's count to zero and deletes it.
        a.reset(new CountedView(&ref, deletions)); // replacing releases the old view
        EXPECT_EQ(deletions, 1);
        Float64BufferRef empty;
        empty.reset(nullptr);
        EXPECT_FALSE(empty);
    }
    // Leaving the scope deletes the second view as well.
    EXPECT_EQ(deletions, 2);
}

TEST_F(DataViewTest, MultiBufferViewsTheGroupsSelectedReference)
{
    std::vector<float> one(20), two(60);
    DataRef a("TRIG_01L", false), b("TRIG_02L", false);
    a.setData(reinterpret_cast<char*>(one.data()), 80);
    a.setType({DataType::Float32AudioBuffer, 1, 44100});
    b.setData(reinterpret_cast<char*>(two.data()), 240);
    b.setType({DataType::Float32AudioBuffer, 2, 44100});
    auto* refs = static_cast<DataRef**>(patchrt::platformInterface->malloc(2 * sizeof(DataRef*)));
    refs[0] = &a;
    refs[1] = &b;
    DataRefGroup group(refs, 2);

    Float32BufferRef holder;
    holder.reset(new Float32MultiBuffer(&group));
    // The group starts on index 0, so the view shows a: 80 bytes of mono float, 20 frames.
    EXPECT_EQ(holder->getSize(), 20u);
    EXPECT_EQ(holder->getSamples(), one.data());

    ASSERT_TRUE(group.select(1));
    // The view read its size at construction and does not follow the selection by itself.
    EXPECT_EQ(holder->getSize(), 20u) << "a view caches until rebuilt";
    holder.reset(new Float32MultiBuffer(&group));
    // b holds 240 bytes over 2 channels of 4-byte floats, which is 30 frames.
    EXPECT_EQ(holder->getSize(), 30u);
    EXPECT_EQ(holder->getChannels(), 2u);
    EXPECT_EQ(holder->getSamples(), two.data());

    // Refreshed in place, the same view follows the selection.
    auto* const view = holder.get();
    ASSERT_TRUE(group.select(0));
    // refresh makes the same view object read the group's current selection again.
    view->refresh();
    EXPECT_EQ(holder.get(), view);
    EXPECT_EQ(holder->getSamples(), one.data());
    EXPECT_EQ(holder->getRef(), &a);
    EXPECT_EQ(holder->getChannels(), 1u);

    // The same holder type accepts a plain Float32Buffer as well as a multibuffer.
    holder.reset(new Float32Buffer(&a)); // one holder type takes both views
    EXPECT_EQ(holder->getSamples(), one.data());
}

} // namespace
