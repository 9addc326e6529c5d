#pragma once

#include <cstdint>

namespace patchrt {

// Growable NUL-terminated character string for names and keys. Its array
// comes from ordinary allocation; copies are deep.
class String {
public:
    String() = default;
    explicit String(const char* text);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String();

    // Appends `text`. The capacity starts at 16 and doubles while the new
    // length does not fit with its terminator; appending to an empty string
    // always allocates, even for empty text.
    String& append(const char* text);

    // The characters, or "" when nothing was ever appended.
    const char* c_str() const { return chars_ != nullptr ? chars_ : ""; }
    const char* data() const { return chars_; }
    std::uint64_t length() const { return length_; }
    std::uint64_t capacity() const { return capacity_; }

private:
    char* chars_ = nullptr;
    std::uint64_t length_ = 0;
    std::uint64_t capacity_ = 0;
};

} // namespace patchrt
