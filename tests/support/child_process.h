#pragma once

#include <functional>
#include <string>

namespace tromvelix::test {

struct ChildResult {
    int exitCode = -1;
    std::string output; // everything the child wrote to standard output
};

// Whether this platform can fork; where it cannot, runInChild runs nothing.
bool childProcessesSupported();

// Skips the current test where children cannot be forked.
#define TROMVELIX_REQUIRE_CHILD_PROCESSES()                                                                            \
    do {                                                                                                               \
        if (!::tromvelix::test::childProcessesSupported())                                                             \
            GTEST_SKIP() << "needs fork to start each case in a new process";                                          \
    } while (false)

// Runs `body` in a forked child and collects its standard output. Used for
// behaviour that is once per process, so each case starts from a fresh
// process state and leaves the test runner's own state untouched.
ChildResult runInChild(const std::function<void()>& body);

} // namespace tromvelix::test
