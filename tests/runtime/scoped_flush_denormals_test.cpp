#include "runtime/engine/scoped_flush_denormals.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace patchrt {
namespace {

// Volatile operands keep the products at run time, under the mode in force.
double product(double a, double b)
{
    volatile double x = a, y = b;
    return x * y;
}

double denormal()
{
    volatile double d = DBL_MIN / 4;
    return d;
}

TEST(ScopedFlushDenormalsTest, FlushesInsideTheScopeAndRestoresTheModeAfterIt)
{
    if (!ScopedFlushDenormals::supported())
        GTEST_SKIP() << "no flush mode on this CPU";
#if PATCHRT_HAS_MXCSR
    // The low six bits are sticky exception flags that the arithmetic below sets; compare the modes.
    constexpr unsigned kModeBits = ~0x3Fu;
    const unsigned before = _mm_getcsr() & kModeBits;
    EXPECT_GT(product(DBL_MIN, 0.25), 0.0); // denormal results exist outside
    {
        const ScopedFlushDenormals flush;
        EXPECT_EQ(product(DBL_MIN, 0.25), 0.0);        // results flush to zero
        EXPECT_EQ(product(denormal(), 1e300), 0.0);    // and denormal inputs read as zero
        EXPECT_EQ(product(DBL_MIN, 2.0), DBL_MIN * 2); // normal numbers are untouched
        {
            const ScopedFlushDenormals nested;
            EXPECT_EQ(product(DBL_MIN, 0.25), 0.0);
        }
        EXPECT_EQ(product(DBL_MIN, 0.25), 0.0); // an inner scope gives back the outer one's mode
    }
    EXPECT_EQ(_mm_getcsr() & kModeBits, before);
    EXPECT_GT(product(DBL_MIN, 0.25), 0.0);
    EXPECT_GT(product(denormal(), 1e300), 0.0);
#endif
}

} // namespace
} // namespace patchrt
