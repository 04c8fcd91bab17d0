/*
 * Spawns a program with its standard output on a pipe and reads that pipe until end of file, a
 * deadline or a size limit. It then reaps the child, and returns the text only after a complete
 * read and exit status 0. reap polls without blocking and kills the child at its deadline, so the
 * child is reaped before commandOutput returns once it has been spawned.
 */
#include "platform/linux/command_output.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>

extern char** environ;

namespace vd {

namespace {

struct DestroyFileActions {
    void operator()(posix_spawn_file_actions_t* actions) const {
        posix_spawn_file_actions_destroy(actions);
        delete actions;
    }
};

// The child's status once it has ended; waits at most until `deadline`, then kills it.
std::optional<int> reap(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        // Past the deadline the child is killed and then waited for, so it is reaped; the answer
        // is nothing even if it had just exited by itself.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return std::nullopt;
        }
        ::poll(nullptr, 0, 5);
    }
}

} // namespace

std::optional<std::string> commandOutput(const std::vector<std::string>& arguments, int timeoutMs,
                                         std::size_t limit) {
    if (arguments.empty())
        return std::nullopt;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the dup2 below gives it a copy on
    // standard output without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix::Descriptor readEnd(fds[0]);
    std::optional<posix::Descriptor> writeEnd(std::in_place, fds[1]);

    std::unique_ptr<posix_spawn_file_actions_t, DestroyFileActions> actions(new posix_spawn_file_actions_t);
    if (posix_spawn_file_actions_init(actions.get()) != 0) {
        // Init failed, so the deleter's destroy call must not run on the uninitialized actions;
        // the object is only freed.
        delete actions.release();
        return std::nullopt;
    }
    if (posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(actions.get(), writeEnd->get(), STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0)
        return std::nullopt;
    std::vector<char*> argv;
    std::vector<std::string> words = arguments;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv.front(), actions.get(), nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    // The parent's copy of the write end must close, or the read loop would never see end of file
    // after the child closes its output.
    writeEnd.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string output;
    bool isComplete = false;
    while (!isComplete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A timeout of zero or less never reads: isComplete stays false, the child is killed at
        // once and the result is nothing.
        if (left.count() <= 0)
            break;
        pollfd entry{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            isComplete = count == 0;
            break;
        }
        // Output over the limit stops reading without completing, so the result is nothing rather
        // than a truncated string.
        if (output.size() + static_cast<std::size_t>(count) > limit)
            break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(readEnd.release());
    // After end of file the child gets until the original deadline to exit; after a timeout, error
    // or overflow it is killed at once.
    const auto status = reap(pid, isComplete ? deadline : std::chrono::steady_clock::now());
    if (!isComplete || !status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return output;
}

} // namespace vd
