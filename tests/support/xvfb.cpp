/*
 * Starts a private Xvfb for tests and runs X clients against it. start spawns Xvfb with stderr in
 * a temporary log and a pipe end as descriptor 3, then reads back the display number Xvfb writes
 * there. It hands the child and the log to a server object that stops and deletes them. Waits on
 * children use a pidfd deadline where the kernel offers one, and stopChild escalates from SIGTERM
 * to SIGKILL. XvfbTest shares one server per suite through static members.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vd::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because a negative poll timeout waits forever; a deadline already past gives 0,
// and poll returns at once.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is readable or the deadline passes; false on timeout.
bool waitReadable(int fd, Clock::time_point deadline) {
    while (true) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        // A signal interruption retries with the time left; a timeout or any other error counts as
        // not readable.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Reaps `pid` if it ends within `timeoutMs`. Without pidfd support the wait is unbounded.
std::optional<int> waitForExit(pid_t pid, int timeoutMs) {
    // A pidfd turns readable when the process ends, which gives the wait a deadline before the
    // blocking waitpid reaps it.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        const bool ended = waitReadable(pidfd, Clock::now() + std::chrono::milliseconds(timeoutMs));
        ::close(pidfd);
        // On timeout the child stays unreaped, so the caller can still signal it.
        if (!ended)
            return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    return status;
}

// Allows up to 5 s for SIGTERM to work, then sends SIGKILL and waits up to 5 s more; that last
// result is ignored.
void stopChild(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (!waitForExit(pid, 5000)) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
}

// A descriptor at 10 or above, close-on-exec, so that moving it to a low number in the child
// never collides with it.
int highDescriptor(int fd) {
    // Returns -1 if duplication fails; the original descriptor is closed either way.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments,
                           SpawnActions& actions) {
    // argv[0] is the program name and the list ends with a null pointer; the pointers point into
    // `argv`, which lives past the spawn.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), &actions.actions, nullptr, pointers.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool XvfbServer::isInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield a final empty entry, e.g. "/bin:" gives "/bin" then "";
    // empty entries are skipped, not taken as the current folder.
    while (start <= folders.size()) {
        const auto colon = folders.find(':', start);
        const std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return false;
}

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& problem, int timeoutMs) {
    if (!isInstalled("Xvfb")) {
        problem = "Xvfb is not installed (scripts/setup.sh installs it)";
        return nullptr;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        problem = "pipe failed";
        return nullptr;
    }
    // Keeps writeEnd off descriptor 3, so the dup2 below always makes a new descriptor, which
    // drops close-on-exec and survives into Xvfb.
    const int readEnd = highDescriptor(pipeFds[0]);
    const int writeEnd = highDescriptor(pipeFds[1]);
    std::string logPath = "/tmp/vd-xvfb-XXXXXX";
    const int logFd = ::mkstemp(logPath.data());
    if (readEnd < 0 || writeEnd < 0 || logFd < 0) {
        problem = "cannot prepare descriptors for Xvfb";
        for (const int fd : {readEnd, writeEnd, logFd})
            if (fd >= 0)
                ::close(fd);
        return nullptr;
    }

    std::optional<pid_t> pid;
    {
        SpawnActions actions;
        posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions.actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions.actions, logFd, 2);
        posix_spawn_file_actions_adddup2(&actions.actions, writeEnd, 3);
        // -displayfd 3 makes Xvfb pick a free display and write its number to descriptor 3;
        // -noreset keeps server state when the last client leaves.
        pid =
            spawn("Xvfb", {"-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                  actions);
    }
    ::close(writeEnd);
    ::close(logFd);
    if (!pid) {
        ::close(readEnd);
        ::unlink(logPath.c_str());
        problem = "Xvfb could not be started";
        return nullptr;
    }

    // Xvfb writes its display number and a newline once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The parent's write end is closed, so Xvfb exiting gives end of file and ends the loop before
    // the deadline.
    while (number.find('\n') == std::string::npos && waitReadable(readEnd, deadline)) {
        char buffer[32];
        const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
        if (got > 0)
            number.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(readEnd);
    const auto newline = number.find('\n');
    // "99\n" gives display ":99"; no newline, or a bare "\n", means no display was reported.
    if (newline == std::string::npos || newline == 0) {
        stopChild(*pid);
        problem = "Xvfb did not report a display: " + fileText(logPath);
        ::unlink(logPath.c_str());
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(*pid, ":" + number.substr(0, newline), logPath));
}

XvfbServer::XvfbServer(pid_t pid, std::string displayName, std::string logPath)
    : pid_(pid), displayName_(std::move(displayName)), logPath_(std::move(logPath)) {}

XvfbServer::~XvfbServer() {
    stopChild(pid_);
    ::unlink(logPath_.c_str());
}

std::optional<int> XvfbServer::run(const std::string& program, const std::vector<std::string>& arguments,
                                   int timeoutMs) {
    std::optional<pid_t> pid;
    {
        SpawnActions actions;
        // All three standard streams go to /dev/null, so client output stays out of test output.
        posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions.actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions.actions, 2, "/dev/null", O_WRONLY, 0);
        pid = spawn(program, arguments, actions);
    }
    if (!pid)
        return std::nullopt;
    const auto status = waitForExit(*pid, timeoutMs);
    // Timed out: stopChild signals and reaps the still-running child.
    if (!status) {
        stopChild(*pid);
        return std::nullopt;
    }
    if (!WIFEXITED(*status))
        return std::nullopt;
    return WEXITSTATUS(*status);
}

bool XvfbServer::setKeyboardLayouts(const std::string& layouts, const std::string& variants) const {
    std::vector<std::string> arguments{"-display", displayName_, "-layout", layouts};
    // An empty variant list is passed too, so that variants of an earlier call do not stay.
    arguments.insert(arguments.end(), {"-variant", variants});
    const auto status = run("setxkbmap", arguments);
    return status && *status == 0;
}

std::unique_ptr<XvfbServer> XvfbTest::server_;
std::string XvfbTest::problem_;

// server_ and problem_ are shared by every suite derived from XvfbTest; clearing the message drops
// an earlier suite's reason.
void XvfbTest::SetUpTestSuite() {
    problem_.clear();
    server_ = XvfbServer::start(problem_);
}

void XvfbTest::TearDownTestSuite() {
    server_.reset();
}

void XvfbTest::SetUp() {
    // Each test is skipped with the start failure's reason when the suite has no server.
    if (!server_)
        GTEST_SKIP() << "no virtual X server: " << problem_;
}

} // namespace vd::test
