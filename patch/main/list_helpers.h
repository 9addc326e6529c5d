#pragma once

#include "runtime/lists/listbase.h"
#include "runtime/core/types.h"

#include <cstdint>

namespace patchrt {

// Fixed list literals of the patch. Their capacities follow the list's growth rule.
list makeList1(number x);                 // [x]
list makeList2(number x);                 // [x, 1]
list zeroList8();                         // eight zeros
list zeroList9();                         // nine zeros
list makeList9(number a, std::int64_t b); // [1, 1, a, 0, 1, 0, 0, 128, b]
list makeList28(const std::int64_t (&values)[28]);

// Sorts keys[lo .. hi] ascending (compared as doubles) and applies every exchange to the
// companion as well. Not stable: equal keys keep their order only because every exchange
// of equal keys happens to be an element with itself.
void listQuickSort(intlist& keys, intlist& companion, std::int64_t lo, std::int64_t hi);

// Takes the first three values (all of them when there are fewer) off the list and
// returns them in order; the rest moves to the front.
list spliceFront(list& values);

} // namespace patchrt
