#pragma once

#include <string>

namespace kitgen {
// Writes the default kit below `destination` (which must exist or be creatable):
//   destination/Morrowcast/Kit01.xml
//   destination/Morrowcast/Kit01/<sample id>.wav   (28 files)
// Returns an empty string on success, else what failed.
std::string writeKit(const std::string& destination);
} // namespace kitgen
