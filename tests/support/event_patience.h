#pragma once

namespace tromvelix::test {

// How long a test waits for something that must happen: far beyond what it takes on a busy
// machine or in a sanitizer build, so that running out of it means the event is not coming.
inline constexpr int eventPatienceMs = 30000;

} // namespace tromvelix::test
