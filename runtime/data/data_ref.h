#pragma once

#include <cstdint>

#include "runtime/core/types.h"

namespace patchrt {

struct DataType {
    enum Type : std::int32_t {
        Untyped = 0,
        Float32AudioBuffer = 1,
        Float64AudioBuffer = 2,
        TypedArray = 3,
    };

    Type type = Untyped;
    std::uint64_t channels = 0; // audio buffers only
    double samplerate = 0;      // audio buffers only
};

// A named block of memory that the patch reads and writes. It always owns
// its name and tag copies; it owns its data only while `isSelfAllocated()`:
// data handed in from outside is never freed here.
class DataRef {
public:
    DataRef(const char* name, bool internal, const char* file = nullptr, const char* tag = nullptr);
    DataRef(const DataRef&) = delete;
    DataRef& operator=(const DataRef&) = delete;
    DataRef(DataRef&& other) noexcept;
    DataRef& operator=(DataRef&& other) noexcept;
    ~DataRef();

    // Grows (or shrinks) the valid size to the requested size; see the
    // sizing rules in the implementation.
    void applyRequestedSize();

    // Binds data owned by someone else; self-allocated memory is freed.
    void setData(char* data, std::uint64_t sizeInBytes);

    const char* getName() const { return name_; }
    const char* getFile() const { return file_; }
    const char* getTag() const { return tag_; }
    std::uint64_t getSizeInBytes() const { return sizeInBytes_; }
    std::uint64_t getRequestedSizeInBytes() const { return requestedSizeInBytes_; }
    char* getData() const { return data_; }
    bool isTouched() const { return touched_; }
    bool isSelfAllocated() const { return selfAllocated_; }
    bool isZeroFillPending() const { return zeroFillPending_; }
    bool isInternal() const { return internal_; }
    DataRefIndex getIndex() const { return index_; }
    const DataType& getType() const { return type_; }

    void setRequestedSizeInBytes(std::uint64_t bytes) { requestedSizeInBytes_ = bytes; }
    void setTouched(bool touched) { touched_ = touched; }
    void setZeroFillPending(bool pending) { zeroFillPending_ = pending; }
    void setIndex(DataRefIndex index) { index_ = index; }
    void setType(const DataType& type) { type_ = type; }
    DataType& getTypeForUpdate() { return type_; }

private:
    template <typename T>
    friend class InterleavedAudioBuffer;

    // Frees self-allocated data and the name, file and tag copies.
    void release();
    // Drops the data pointer without freeing: afterwards the reference holds
    // nothing (used where the caller has just freed or given up the data).
    void forgetData();

    char* name_ = nullptr;
    char* file_ = nullptr;
    char* tag_ = nullptr;
    std::uint64_t sizeInBytes_ = 0;
    std::uint64_t requestedSizeInBytes_ = 0;
    char* data_ = nullptr;
    bool touched_ = false;
    bool selfAllocated_ = false;
    bool zeroFillPending_ = false;
    bool internal_ = false;
    DataRefIndex index_ = -1;
    DataType type_;
};

// A selectable set of data references. The pointer array comes from the
// platform allocator and belongs to the group; the references do not.
class DataRefGroup {
public:
    DataRefGroup() = default;
    // Takes over `refs`, an array of `count` pointers from platform malloc.
    DataRefGroup(DataRef** refs, std::uint64_t count, DataRefIndex index = -1);
    DataRefGroup(const DataRefGroup&) = delete;
    DataRefGroup& operator=(const DataRefGroup&) = delete;
    DataRefGroup(DataRefGroup&& other) noexcept;
    DataRefGroup& operator=(DataRefGroup&& other) noexcept;
    ~DataRefGroup();

    std::uint64_t getCount() const { return count_; }
    std::uint64_t getCurrent() const { return current_; }
    DataRef** getRefs() const { return refs_; }
    DataRefIndex getIndex() const { return index_; }

    // The selected reference, or null for an empty group.
    DataRef* getCurrentRef() const { return current_ < count_ ? refs_[current_] : nullptr; }

    // Selects entry `index` when 0 <= index < count; returns whether it did.
    bool select(std::int64_t index);

private:
    std::uint64_t count_ = 0;
    std::uint64_t current_ = 0;
    DataRef** refs_ = nullptr;
    DataRefIndex index_ = -1;
};

} // namespace patchrt
