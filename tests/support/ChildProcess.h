#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// Tests that need a process of their own: a child killed mid-write, or one that is not root.

// Forks; the child runs `body` and exits with its result, skipping destructors and gtest's own ending
// (a body may use EXPECT_* and return whether the child's copy of the test failed).
// Returns the child's exit code, or -1 if it died another way.
inline int RunInChild(const std::function<int()>& body, const std::function<void()>& whileChildRuns = {}) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    if (pid < 0) {
        return -1;
    }
    if (whileChildRuns) {
        whileChildRuns();
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// File permissions do not bind root, which the CI runs as: there the check runs in a child that has
// given up root for the "nobody" user. Returns 77 when that is not possible.
inline int RunWithoutRoot(const std::function<int()>& body) {
    return RunInChild([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            return 77;
        }
        return body();
    });
}
