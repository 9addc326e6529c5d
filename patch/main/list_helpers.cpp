/*
 * Builds the patch's fixed list literals and supplies two list operations. The first is an
 * index-range quicksort that repeats every exchange on a companion list. The second takes up to
 * three values off the front of a list. The sort swaps intlist entries through the exchange
 * helper; the splice shifts the remaining values down with the platform's memmove.
 */
#include "patch/main/list_helpers.h"

#include "runtime/core/platform_interface.h"

namespace patchrt {

list makeList1(number x)
{
    list l;
    l.push(x);
    return l;
}

list makeList2(number x)
{
    list l;
    l.push(x);
    l.push(1);
    return l;
}

list zeroList8()
{
    list l;
    l.fill(0, 8);
    return l;
}

list zeroList9()
{
    list l;
    l.fill(0, 9);
    return l;
}

list makeList9(number a, std::int64_t b)
{
    list l;
    for (number v :
         {number(1), number(1), a, number(0), number(1), number(0), number(0), number(128), static_cast<number>(b)})
        l.push(v);
    return l;
}

list makeList28(const std::int64_t (&values)[28])
{
    list l;
    for (std::int64_t v : values)
        l.push(static_cast<number>(v));
    return l;
}

namespace {

void exchange(intlist& l, std::int64_t i, std::int64_t j)
{
    // Both reads first: an index outside the list reads 0 and its write lands in the spare slot.
    const std::int64_t a = l[static_cast<std::uint64_t>(i)];
    const std::int64_t b = l[static_cast<std::uint64_t>(j)];
    l[static_cast<std::uint64_t>(i)] = b;
    l[static_cast<std::uint64_t>(j)] = a;
}

} // namespace

void listQuickSort(intlist& keys, intlist& companion, std::int64_t lo, std::int64_t hi)
{
    // Lomuto partition around keys[hi]: it recurses into the left part and loops on the right one.
    // Example: keys [3, 1, 2] first put 1 at index 0, then the pivot 2 at index 1, giving [1, 2,
    // 3] with p = 1.
    while (lo < hi) {
        const double pivot = static_cast<double>(keys[static_cast<std::uint64_t>(hi)]);
        std::int64_t i = lo - 1;
        for (std::int64_t j = lo; j < hi; ++j) {
            if (pivot >= static_cast<double>(keys[static_cast<std::uint64_t>(j)])) {
                ++i;
                exchange(keys, i, j);
                exchange(companion, i, j);
            }
        }
        exchange(keys, i + 1, hi);
        exchange(companion, i + 1, hi);
        const std::int64_t p = i + 1;
        listQuickSort(keys, companion, lo, p - 1);
        lo = p + 1;
    }
}

list spliceFront(list& values)
{
    const std::uint64_t taken = values.length < 3 ? values.length : 3;
    list front;
    for (std::uint64_t i = 0; i < taken; ++i)
        front.push(values.values[i]);
    const std::uint64_t rest = values.length - taken;
    // The move is skipped when nothing remains. This also covers an empty list, which returns an
    // empty front and keeps length 0.
    if (taken > 0 && rest > 0)
        platformInterface->memmove(values.values, values.values + taken, rest * sizeof(number));
    values.length = rest;
    return front;
}

} // namespace patchrt
