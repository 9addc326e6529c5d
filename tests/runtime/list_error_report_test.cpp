/*
 * Checks that list errors print one line per process: the first bad read, bad write or empty shift
 * prints its message, and every later error of either kind prints nothing. Each scenario runs in a
 * fresh child process through runInChild, whose captured output and exit code are compared. A
 * final case races eight threads to show the single line holds under concurrent errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/lists/listbase.h"
#include "tests/support/child_process.h"

// Each case runs in its own child process: the first list error of a
// process is reported and every later one is silent, so only a fresh
// process shows which message comes first.
namespace {

using patchrt::list;
using tromvelix::test::runInChild;

void badRead()
{
    list l;
    l.push(1);
    l.push(2);
    l.push(3);
    // Index 5 on a three-element list; volatile keeps the read from being dropped.
    volatile double v = l[5];
    (void)v;
}

void badWrite()
{
    list l;
    l[0] = 1;
}

void emptyShift()
{
    list l;
    l.shift();
}

void goodAccess()
{
    list l;
    l.push(1);
    l[0] = 2;
    l.shift();
}

struct ReportCase {
    const char* name;
    std::vector<std::function<void()>> steps;
    std::string expected;
};

TEST(ListErrorReport, FirstErrorOfTheProcessIsPrintedOnce)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    const std::string index = "list index out of range\n";
    const std::string shift = "cannot shift out of empty list\n";
    // The expected text is the message of whichever step fails first; "good then bad" shows that
    // valid accesses do not use up the single report.
    const ReportCase cases[] = {
        {"two bad reads", {badRead, badRead}, index},
        {"bad write", {badWrite}, index},
        {"empty shift first", {emptyShift, badRead, emptyShift}, shift},
        {"bad read first", {badRead, emptyShift}, index},
        {"good accesses only", {goodAccess, goodAccess}, ""},
        {"good then bad", {goodAccess, emptyShift}, shift},
    };
    for (const auto& c : cases) {
        const auto result = runInChild([&c] {
            for (const auto& step : c.steps)
                step();
        });
        // Errors do not end the process: the child exits with 0 in every case.
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_EQ(result.output, c.expected) << c.name;
    }
}

TEST(ListErrorReport, ManyThreadsHittingErrorsTogetherPrintOneLine)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    const auto result = runInChild([] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 2000; ++i)
                    badRead();
            });
        for (auto& thread : threads)
            thread.join();
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "list index out of range\n");
}

} // namespace
