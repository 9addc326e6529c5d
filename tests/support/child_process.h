#pragma once

#include <functional>
#include <string>

namespace tromvelix::test {

struct ChildResult {
    int exitCode = -1;
    std::string output;  // everything the child wrote to standard output
};

// Runs `body` in a forked child and collects its standard output. Used for
// behaviour that is once per process, so each case starts from a fresh
// process state and leaves the test runner's own state untouched.
ChildResult runInChild(const std::function<void()>& body);

}  // namespace tromvelix::test
