/*
 * Implements a growable NUL-terminated string that owns its buffer and frees it with delete[]. The
 * copy constructor builds its own buffer by appending the source, copy assignment copies into a
 * temporary and then move-assigns it, and moves take the buffer and leave the source empty.
 * Character counts and copies go through platformInterface.
 */
#include "runtime/lists/string.h"

#include <utility>

#include "runtime/core/platform_interface.h"

namespace patchrt {

String::String(const char* text)
{
    append(text);
}

String::String(const String& other)
{
    // A source with no buffer leaves the copy with none as well, so c_str() still gives "".
    if (other.chars_ != nullptr)
        append(other.chars_);
}

String::String(String&& other) noexcept
    : chars_(std::exchange(other.chars_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

String& String::operator=(const String& other)
{
    if (this != &other) {
        // Copying first leaves *this untouched if the allocation fails.
        String copy(other);
        *this = std::move(copy);
    }
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        // The self-move check above keeps this from freeing the buffer it is about to take.
        delete[] chars_;
        chars_ = std::exchange(other.chars_, nullptr);
        length_ = std::exchange(other.length_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

String::~String()
{
    delete[] chars_;
}

String& String::append(const char* text)
{
    const std::uint64_t n = platformInterface->strlen(text);
    const std::uint64_t newLength = length_ + n;
    // Using >= keeps a byte free for the terminator: with capacity 16 and length 10, appending 6
    // characters gives 16, so the buffer grows to 32.
    if (newLength >= capacity_) {
        std::uint64_t newCapacity = capacity_ < 16 ? 16 : capacity_;
        while (newLength >= newCapacity)
            newCapacity *= 2;
        char* fresh = new char[newCapacity];
        if (chars_ != nullptr)
            platformInterface->memcpy(fresh, chars_, length_);
        delete[] chars_;
        chars_ = fresh;
        capacity_ = newCapacity;
    }
    platformInterface->memcpy(chars_ + length_, text, n);
    chars_[newLength] = '\0';
    length_ = newLength;
    return *this;
}

} // namespace patchrt
