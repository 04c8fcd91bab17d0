#pragma once
// Runs a piece of a test in a child process with a memory limit (setrlimit) and a time limit
// (alarm), so that a fault that would exhaust memory, overflow the stack or block for ever
// shows as a failed row instead of taking the test program down or hanging it.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace vd::test {

// Under a sanitizer the address space holds shadow memory and the quarantine; a limit on it
// means nothing there, so only the time limit applies.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimitApplies = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressSpaceLimitApplies = false;
#else
constexpr bool kAddressSpaceLimitApplies = true;
#endif
#else
constexpr bool kAddressSpaceLimitApplies = true;
#endif

struct ChildLimits {
    rlim_t addressSpaceBytes = rlim_t{768} << 20;
    unsigned seconds = 20;
};

// Runs `body` in a child process under `limits`; its return value is the child's exit code.
// Returns "" when the child exited with 0, else what happened to it.
inline std::string runBounded(const std::function<int()>& body, ChildLimits limits = {}) {
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        if (kAddressSpaceLimitApplies) {
            const rlimit memory{limits.addressSpaceBytes, limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(limits.seconds);
        std::_Exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "" : "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "still running after the time limit (hung)"
                                           : "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended oddly";
}

} // namespace vd::test
