/*
 * Runs a test body in a forked child whose standard output goes into a pipe, reads that pipe in
 * the parent until end of file, then reaps the child and reports its exit status. On Windows both
 * functions are stubs that report no support and an empty result.
 */
#include "tests/support/child_process.h"

#if defined(_WIN32)

namespace tromvelix::test {

bool childProcessesSupported()
{
    return false;
}

ChildResult runInChild(const std::function<void()>&)
{
    return {};
}

} // namespace tromvelix::test

#else

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tromvelix::test {

bool childProcessesSupported()
{
    return true;
}

ChildResult runInChild(const std::function<void()>& body)
{
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    // Flushing before fork stops text buffered in the parent from being copied into the child and
    // written a second time.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        // _exit skips static destructors and atexit handlers in the child, which is why stdout was
        // flushed by hand just before.
        _exit(0);
    }
    // The parent must close its own write end, or read would never see end of file.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports -1, the same as the failure paths above.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace tromvelix::test

#endif
