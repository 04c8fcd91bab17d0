#pragma once
// Runs one row of a test in a child process with a memory limit (setrlimit) and a time limit,
// so that a fault that would exhaust memory, overflow the stack or block for ever shows as a
// failed row instead of taking the test program down or hanging it.
//
// The child is this test program started afresh on the current test only, with the row's
// name in its environment: it skips the other rows, runs the named one under the limits and
// exits with its outcome. (A fresh process, not a fork: the test program may have threads.)

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
    int seconds = 20;
};

constexpr const char* kBoundedRowVariable = "VD_BOUNDED_ROW";
constexpr int kRowPassed = 77; // the child's exit status when `body` returned true

// Runs `body` for the row `row` in a child process under `limits`. Returns "" when the body
// came back true within the limits, else what happened.
inline std::string runBounded(const std::string& row, const std::function<bool()>& body,
                              ChildLimits limits = {}) {
    if (const char* wanted = std::getenv(kBoundedRowVariable)) {
        if (row != wanted)
            return ""; // the child of another row
        if (kAddressSpaceLimitApplies) {
            const rlimit memory{limits.addressSpaceBytes, limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(static_cast<unsigned>(limits.seconds));
        std::_Exit(body() ? kRowPassed : 1);
    }

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<char*> argv{program.data(), filter.data(), nullptr};
    std::vector<std::string> variables{std::string(kBoundedRowVariable) + "=" + row};
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return "could not start the child";

    // The child's own alarm ends it; this is the backstop should that not work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds + 30);
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR)
            return "lost the child";
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "still running after the time limit (hung)";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == kRowPassed)
            return "";
        return WEXITSTATUS(status) == 0 ? "the row never ran in the child"
                                        : "exited with " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "still running after the time limit (hung)"
                                           : "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended oddly";
}

} // namespace vd::test
