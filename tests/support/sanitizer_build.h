#pragma once

// Which sanitizer instruments this build. GCC says so with a macro, clang through __has_feature;
// the tests ask one way for both.
#if defined(__SANITIZE_ADDRESS__)
#define TROMVELIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROMVELIX_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TROMVELIX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TROMVELIX_THREAD_SANITIZER 1
#endif
#endif

namespace tromvelix::test {

// Time limits hold for the optimised build users get. Unoptimised and sanitizer builds run several
// times slower and stretch them by this much, which still catches work that grows out of
// proportion.
#if defined(NDEBUG) && !defined(TROMVELIX_ADDRESS_SANITIZER) && !defined(TROMVELIX_THREAD_SANITIZER)
constexpr double slowBuildTimeScale = 1.0;
#else
constexpr double slowBuildTimeScale = 8.0;
#endif

} // namespace tromvelix::test
