/*
 * Locates and starts the cursor guardian, a child handed the read end of a pipe as descriptor 3
 * while this process keeps the write end. start tries once and keeps the write end in writeFd_;
 * the destructor writes one 'd' and closes it, so the guardian can tell an orderly end from any
 * other way the pipe closes.
 */
#include "platform/linux/cursor_guardian_process.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <vector>

#ifndef VD_GUARDIAN_DIR_FROM_BIN
// Left empty, the second candidate in cursorGuardianExecutable names the same file as the first.
#define VD_GUARDIAN_DIR_FROM_BIN ""
#endif

namespace vd {

namespace {

constexpr const char* kGuardianName = "VavedozaveDavi-cursor-guardian";
constexpr int kWatchFd = 3; // where the guardian finds the pipe

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::filesystem::path cursorGuardianExecutable() {
    std::error_code error;
    // The running program's own path; without it no candidate can be formed and the result is
    // empty.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const auto folder = self.parent_path();
    for (const auto& candidate : {folder / kGuardianName, folder / VD_GUARDIAN_DIR_FROM_BIN / kGuardianName})
        if (isExecutableFile(candidate))
            return candidate.lexically_normal();
    return {};
}

CursorGuardianProcess::~CursorGuardianProcess() {
    if (writeFd_ < 0)
        return;
    const char done = 'd';
    posix::writeFully(writeFd_, &done, 1);
    ::close(writeFd_);
}

bool CursorGuardianProcess::start(const std::filesystem::path& executable, const std::string& displayName,
                                  const Environment& environment) {
    // A second call starts nothing; it only reports whether the first one left the guardian
    // running.
    if (isTried_)
        return isRunning();
    isTried_ = true;
    const auto fail = [this](const std::string& why) {
        if (report_)
            report_("Cursor guardian not started (" + why +
                    "): after a kill or a crash the cursors are put back at the next launch");
        return false;
    };
    if (executable.empty())
        return fail("its executable " + std::string(kGuardianName) + " was not found");
    int fds[2];
    // Close-on-exec keeps the write end out of every child spawned later, the guardian included,
    // so only this process holds it.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(std::strerror(errno));
    posix::Descriptor writeEnd(fds[1]);
    // A read end that already is descriptor 3 would keep its close-on-exec flag through the
    // spawn's dup2: it is moved above.
    posix::Descriptor readEnd(fds[0] == kWatchFd ? ::fcntl(fds[0], F_DUPFD_CLOEXEC, kWatchFd + 1) : fds[0]);
    if (fds[0] == kWatchFd)
        ::close(fds[0]);
    if (!readEnd)
        return fail(std::strerror(errno));

    // The child gets exactly the given environment, not this process's own.
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = executable.string();
    std::string display = displayName;
    char* argv[] = {path.data(), display.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, readEnd.get(), kWatchFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The guardian starts with no blocked signals and every signal at its default action, whatever
    // this process masks or ignores.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned = ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // On failure pid_ goes back to 0 and both pipe ends close as their Descriptors go out of
    // scope.
    if (spawned != 0) {
        pid_ = 0;
        return fail(std::strerror(spawned));
    }
    // Only the write end is kept; the parent's copy of the read end closes on return, leaving that
    // end to the guardian alone.
    writeFd_ = writeEnd.release();
    return true;
}

} // namespace vd
