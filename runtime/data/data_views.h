#pragma once

#include <cstdint>
#include <utility>

#include "runtime/data/data_ref.h"
#include "runtime/core/platform_interface.h"

namespace patchrt {

template <typename View>
class DataViewRef;

// A typed view of a data reference. Views cache the element (or frame)
// count, and audio views the channel count and sample pointer, so that
// per-sample code reads no reference fields; they are rebuilt whenever the
// reference changes. A view is shared by holders (`DataViewRef`) and deletes
// itself when the last holder lets go. It never frees the reference's data
// except where a size or channel change replaces it.
template <typename T>
class DataView {
public:
    using ElementType = T;

    explicit DataView(DataRef* ref) : size_(ref->getSizeInBytes() / sizeof(T)), ref_(ref) {}
    DataView(const DataView&) = delete;
    DataView& operator=(const DataView&) = delete;
    virtual ~DataView() = default;

    virtual void refresh() { size_ = ref_->getSizeInBytes() / sizeof(T); }

    virtual void applyRequestedSize()
    {
        ref_->applyRequestedSize();
        refresh();
    }

    virtual void requestSize(std::uint64_t count)
    {
        ref_->setRequestedSizeInBytes(count * sizeof(T));
        ref_->applyRequestedSize();
        refresh();
    }

    std::uint64_t getSize() const { return size_; }
    DataRef* getRef() const { return ref_; }
    std::uint32_t getRefCount() const { return refcount_; }

protected:
    std::uint64_t size_ = 0;
    DataRef* ref_ = nullptr;

private:
    template <typename View>
    friend class DataViewRef;
    std::uint32_t refcount_ = 0;
};

template <typename T>
class OneDimensionalArray : public DataView<T> {
public:
    explicit OneDimensionalArray(DataRef* ref) : DataView<T>(ref) {}

    // The elements as they are now; not cached.
    T* getData() const { return reinterpret_cast<T*>(this->ref_->getData()); }
};

// 32-bit unsigned elements; always retypes its reference as a typed array.
class IntBuffer : public OneDimensionalArray<std::uint32_t> {
public:
    explicit IntBuffer(DataRef* ref) : OneDimensionalArray<std::uint32_t>(ref)
    {
        ref->getTypeForUpdate().type = DataType::TypedArray;
        IntBuffer::refresh();
    }
};

// Interleaved audio: frame f, channel c is element f * channels + c.
template <typename T>
class InterleavedAudioBuffer : public DataView<T> {
public:
    explicit InterleavedAudioBuffer(DataRef* ref) : DataView<T>(ref) {}

    void refresh() override
    {
        const DataRef* ref = this->ref_;
        channels_ = ref->getType().channels;
        samples_ = reinterpret_cast<T*>(ref->getData());
        // No channels means no frames, not a division by zero.
        this->size_ = channels_ != 0 ? ref->getSizeInBytes() / sizeof(T) / channels_ : 0;
    }

    void applyRequestedSize() override
    {
        if (requestedChannels_ == 0)
            return;
        DataRef* ref = this->ref_;
        if (channels_ != 0 && channels_ != requestedChannels_ && ref->getData() != nullptr)
            platformInterface->memset(ref->getData(), 0, ref->getSizeInBytes());
        ref->getTypeForUpdate().channels = requestedChannels_;
        refresh();
        ref->applyRequestedSize();
        refresh();
    }

    void requestSize(std::uint64_t frames) override
    {
        DataRef* ref = this->ref_;
        ref->setRequestedSizeInBytes(frames * channels_ * sizeof(T));
        ref->applyRequestedSize();
        refresh();
    }

    // Changes the channel count keeping the frame count; the contents are
    // lost (the new memory is zeroed).
    virtual void setChannels(std::uint64_t count)
    {
        if (count == channels_)
            return;
        DataRef* ref = this->ref_;
        const std::uint64_t frames = this->size_;
        ref->getTypeForUpdate().channels = count;
        refresh();
        if (ref->isSelfAllocated() && ref->getData() != nullptr)
            platformInterface->free(ref->getData());
        ref->forgetData();
        ref->setRequestedSizeInBytes(frames * count * sizeof(T));
        ref->applyRequestedSize();
        refresh();
    }

    void setRequestedChannels(std::uint64_t count) { requestedChannels_ = count; }
    std::uint64_t getRequestedChannels() const { return requestedChannels_; }
    std::uint64_t getChannels() const { return channels_; }
    T* getSamples() const { return samples_; }

protected:
    // Gives an untyped reference the audio type of this view.
    void typeIfUntyped(DataType::Type type)
    {
        DataType& t = this->ref_->getTypeForUpdate();
        if (t.type == DataType::Untyped) {
            t.type = type;
            t.channels = 0;
            t.samplerate = 44100;
        }
    }

    std::uint64_t requestedChannels_ = 0;
    std::uint64_t channels_ = 0;
    T* samples_ = nullptr;
};

class Float32Buffer : public InterleavedAudioBuffer<float> {
public:
    explicit Float32Buffer(DataRef* ref) : InterleavedAudioBuffer<float>(ref)
    {
        typeIfUntyped(DataType::Float32AudioBuffer);
        Float32Buffer::refresh();
    }
};

class Float64Buffer : public InterleavedAudioBuffer<double> {
public:
    explicit Float64Buffer(DataRef* ref) : InterleavedAudioBuffer<double>(ref)
    {
        typeIfUntyped(DataType::Float64AudioBuffer);
        Float64Buffer::refresh();
    }
};

// An audio view of the selected reference of a `DataRefGroup`. Selecting
// another entry means selecting it in the group and then either building a
// new view or refreshing this one, which follows the selection in place (and
// so allocates nothing); a reference without a type gets the view's.
template <typename T>
class MultiBuffer : public InterleavedAudioBuffer<T> {
public:
    MultiBuffer(DataRefGroup* group, DataType::Type audioType)
        : InterleavedAudioBuffer<T>(group->getCurrentRef()),
          group_(group),
          audioType_(audioType)
    {
        MultiBuffer::refresh();
    }

    void refresh() override
    {
        if (DataRef* selected = group_->getCurrentRef())
            this->ref_ = selected;
        this->typeIfUntyped(audioType_);
        InterleavedAudioBuffer<T>::refresh();
    }

    DataRefGroup* getGroup() const { return group_; }

private:
    DataRefGroup* group_;
    DataType::Type audioType_;
};

class Float32MultiBuffer : public MultiBuffer<float> {
public:
    explicit Float32MultiBuffer(DataRefGroup* group) : MultiBuffer<float>(group, DataType::Float32AudioBuffer) {}
};

// Holder of a shared view. `View` is the view class the holder exposes:
// `InterleavedAudioBuffer<float>` holds a Float32Buffer or a
// Float32MultiBuffer, `Float64Buffer` and `IntBuffer` hold themselves.
template <typename View>
class DataViewRef {
public:
    DataViewRef() = default;
    explicit DataViewRef(View* view) { reset(view); }
    DataViewRef(const DataViewRef&) = delete;
    DataViewRef& operator=(const DataViewRef&) = delete;
    DataViewRef(DataViewRef&& other) noexcept : view_(std::exchange(other.view_, nullptr)) {}
    DataViewRef& operator=(DataViewRef&& other) noexcept
    {
        if (this != &other) {
            release();
            view_ = std::exchange(other.view_, nullptr);
        }
        return *this;
    }
    virtual ~DataViewRef() { release(); }

    // Holds `view` from now on. The new view is counted before the old one is
    // let go, so resetting to the view already held keeps it alive.
    void reset(View* view)
    {
        if (view != nullptr)
            ++view->refcount_;
        release();
        view_ = view;
    }

    View* get() const { return view_; }
    View* operator->() const { return view_; }
    explicit operator bool() const { return view_ != nullptr; }

private:
    void release()
    {
        if (view_ != nullptr && --view_->refcount_ == 0)
            delete view_;
        view_ = nullptr;
    }

    View* view_ = nullptr;
};

using Float32BufferRef = DataViewRef<InterleavedAudioBuffer<float>>;
using Float64BufferRef = DataViewRef<Float64Buffer>;
using IntBufferRef = DataViewRef<IntBuffer>;

} // namespace patchrt
