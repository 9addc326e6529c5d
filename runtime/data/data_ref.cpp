/*
 * Manages named blocks of bytes whose memory is either handed in by a caller and never freed here,
 * or allocated through platformInterface and owned, as selfAllocated_ records. Names and tags are
 * copied on construction and freed by release, which the destructor and move assignment both run.
 * applyRequestedSize turns a pending size request into owned memory, and setData switches to
 * caller memory. DataRefGroup owns an array of DataRef pointers, frees only that array and keeps
 * one selected position.
 */
#include "runtime/data/data_ref.h"

#include <utility>

#include "runtime/core/platform_interface.h"

namespace patchrt {

namespace {

// Allocates strlen plus one for the terminator, so "ab" takes 3 bytes.
char* copyText(const char* text)
{
    const std::size_t n = platformInterface->strlen(text);
    auto* copy = static_cast<char*>(platformInterface->malloc(n + 1));
    platformInterface->strcpy(copy, text);
    return copy;
}

} // namespace

// A null name becomes an empty copy, so name_ is always allocated after construction, while a null
// tag stays null.
DataRef::DataRef(const char* name, bool internal, const char* /*file*/, const char* tag)
    : name_(copyText(name != nullptr ? name : "")),
      tag_(tag != nullptr ? copyText(tag) : nullptr),
      internal_(internal)
{
}

// The source is left with null pointers, no ownership and index -1, so its destructor frees
// nothing that now belongs here.
DataRef::DataRef(DataRef&& other) noexcept
    : name_(std::exchange(other.name_, nullptr)),
      file_(std::exchange(other.file_, nullptr)),
      tag_(std::exchange(other.tag_, nullptr)),
      sizeInBytes_(std::exchange(other.sizeInBytes_, 0)),
      requestedSizeInBytes_(std::exchange(other.requestedSizeInBytes_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      touched_(other.touched_),
      selfAllocated_(std::exchange(other.selfAllocated_, false)),
      zeroFillPending_(false),
      internal_(other.internal_),
      index_(std::exchange(other.index_, -1)),
      type_(other.type_)
{
}

DataRef& DataRef::operator=(DataRef&& other) noexcept
{
    // Without this check, release would free the very memory about to be taken over.
    if (this == &other)
        return *this;
    // What this reference held would otherwise leak: its names and any
    // memory it allocated itself.
    release();
    name_ = std::exchange(other.name_, nullptr);
    file_ = std::exchange(other.file_, nullptr);
    tag_ = std::exchange(other.tag_, nullptr);
    sizeInBytes_ = std::exchange(other.sizeInBytes_, 0);
    requestedSizeInBytes_ = std::exchange(other.requestedSizeInBytes_, 0);
    data_ = std::exchange(other.data_, nullptr);
    touched_ = other.touched_;
    selfAllocated_ = std::exchange(other.selfAllocated_, false);
    internal_ = other.internal_;
    index_ = std::exchange(other.index_, -1);
    type_ = other.type_;
    return *this;
}

DataRef::~DataRef()
{
    release();
}

// Pointers are nulled after freeing, so calling it again frees nothing twice.
void DataRef::release()
{
    if (selfAllocated_ && data_ != nullptr)
        platformInterface->free(data_);
    data_ = nullptr;
    selfAllocated_ = false;
    if (name_ != nullptr)
        platformInterface->free(name_);
    if (file_ != nullptr)
        platformInterface->free(file_);
    if (tag_ != nullptr)
        platformInterface->free(tag_);
    name_ = file_ = tag_ = nullptr;
}

void DataRef::forgetData()
{
    data_ = nullptr;
    sizeInBytes_ = 0;
    selfAllocated_ = false;
}

void DataRef::applyRequestedSize()
{
    // A request of zero means none is pending, and nothing changes.
    if (requestedSizeInBytes_ == 0)
        return;
    // Owned memory shrinks in place: 1024 owned bytes and a request of 512 leave the same block
    // with size 512.
    if (requestedSizeInBytes_ <= sizeInBytes_ && selfAllocated_) {
        sizeInBytes_ = requestedSizeInBytes_;
        return;
    }
    // Growing, or leaving caller memory, takes a fresh block zeroed by calloc. Owned contents are
    // copied over, so 256 owned bytes moved to 1024 keep their first 256 bytes and zeros after.
    auto* fresh = static_cast<char*>(platformInterface->calloc(requestedSizeInBytes_, 1));
    if (selfAllocated_ && data_ != nullptr) {
        platformInterface->memcpy(fresh, data_, sizeInBytes_);
        platformInterface->free(data_);
        zeroFillPending_ = false;
    } else {
        // External data is dropped here, never freed: it belongs to whoever
        // handed it in.
        zeroFillPending_ = true;
    }
    data_ = fresh;
    sizeInBytes_ = requestedSizeInBytes_;
    selfAllocated_ = true;
}

// Frees any owned block first, then adopts the caller's memory without taking ownership.
void DataRef::setData(char* data, std::uint64_t sizeInBytes)
{
    if (selfAllocated_ && data_ != nullptr)
        platformInterface->free(data_);
    data_ = data;
    sizeInBytes_ = sizeInBytes;
    selfAllocated_ = false;
}

// The destructor frees refs through platformInterface, so the array must come from that allocator;
// the DataRefs it points to are not freed here.
DataRefGroup::DataRefGroup(DataRef** refs, std::uint64_t count, DataRefIndex index)
    : count_(count),
      refs_(refs),
      index_(index)
{
}

DataRefGroup::DataRefGroup(DataRefGroup&& other) noexcept
    : count_(std::exchange(other.count_, 0)),
      current_(std::exchange(other.current_, 0)),
      refs_(std::exchange(other.refs_, nullptr)),
      index_(other.index_)
{
}

DataRefGroup& DataRefGroup::operator=(DataRefGroup&& other) noexcept
{
    if (this != &other) {
        if (refs_ != nullptr)
            platformInterface->free(refs_);
        count_ = std::exchange(other.count_, 0);
        current_ = std::exchange(other.current_, 0);
        refs_ = std::exchange(other.refs_, nullptr);
        index_ = other.index_;
    }
    return *this;
}

DataRefGroup::~DataRefGroup()
{
    if (refs_ != nullptr)
        platformInterface->free(refs_);
}

// Out-of-range indices leave the selection unchanged: with count 3, select(3) and select(-1)
// return false, while select(2) selects the last.
bool DataRefGroup::select(std::int64_t index)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= count_)
        return false;
    current_ = static_cast<std::uint64_t>(index);
    return true;
}

} // namespace patchrt
