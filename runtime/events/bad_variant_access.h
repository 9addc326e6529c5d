#pragma once

#include <variant>

namespace patchrt {

// The standard library words this error its own way; callers and logs of the
// runtime expect exactly "bad_variant_access".
class BadVariantAccess : public std::bad_variant_access {
public:
    const char* what() const noexcept override { return "bad_variant_access"; }
};

// The text raised by a read-only keyed lookup that misses.
inline constexpr const char* kMissingKeyText = "invalid unordered_map<K, T> key";

} // namespace patchrt
