#pragma once

#include "runtime/lists/listbase.h"

#include <vector>

namespace tromvelix::test {

// A runtime list's values as a vector, which gtest compares and prints whole.
template <typename T>
std::vector<T> contentsOf(const patchrt::listbase<T>& l)
{
    return std::vector<T>(l.values, l.values + l.length);
}

inline std::vector<double> contents(const patchrt::list& l)
{
    return contentsOf(l);
}

} // namespace tromvelix::test
