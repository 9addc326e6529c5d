#pragma once

// ScopedFlushDenormals: while an object lives, the calling thread's floating-point unit flushes
// denormal results to zero and reads denormal inputs as zero (x86-64: the FTZ and DAZ bits of
// MXCSR); the previous mode is restored when it goes. Filter and ramp tails then settle on exact
// zeros instead of crawling through denormal numbers, which cost many times a normal operation
// on these CPUs. Elsewhere it does nothing. Construct and destroy it on the same thread.

#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#define PATCHRT_HAS_MXCSR 1
#else
#define PATCHRT_HAS_MXCSR 0
#endif

namespace patchrt {

class ScopedFlushDenormals {
public:
#if PATCHRT_HAS_MXCSR
    // Writing MXCSR stalls the pipeline, so a mode that already flushes (as many hosts set for
    // their audio threads) is left alone in both directions.
    ScopedFlushDenormals() : saved_(_mm_getcsr())
    {
        if ((saved_ & kFlushBits) != kFlushBits)
            _mm_setcsr(saved_ | kFlushBits);
    }
    ~ScopedFlushDenormals()
    {
        if ((saved_ & kFlushBits) != kFlushBits)
            _mm_setcsr(saved_);
    }
#else
    ScopedFlushDenormals() = default;
#endif
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

    // Whether this build can flush at all.
    static constexpr bool supported()
    {
        return PATCHRT_HAS_MXCSR != 0;
    }

private:
#if PATCHRT_HAS_MXCSR
    static constexpr unsigned kFlushBits = _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON;
    unsigned saved_;
#endif
};

} // namespace patchrt
