/*
 * Runs child programs detached from this process through posix_spawn. Arguments and environment
 * are flattened into null-terminated C arrays, the standard descriptors are pointed at /dev/null,
 * and the child gets its own session and a clean signal state. A background thread then reaps the
 * child. The environment is read once, at construction.
 */
#include "platform/linux/linux_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <thread>

extern char** environ;

namespace vd {

namespace {

Environment currentEnvironment() {
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Entries without '=' or with an empty name are skipped; the value is everything after the
        // first '=', so "A=b=c" gives A and "b=c".
        if (equals == std::string::npos || equals == 0)
            continue;
        environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}

// Null-terminated pointer arrays over strings that outlive them.
std::vector<char*> pointerArray(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings)
        pointers.push_back(s.data());
    // posix_spawn reads argv and envp up to this null pointer; the pointers stay valid only while
    // the strings are left unchanged.
    pointers.push_back(nullptr);
    return pointers;
}

struct DestroyFileActions {
    // Destroys the object but never frees it, since the object lives on the caller's stack; each
    // holder is made only after its init has succeeded.
    void operator()(posix_spawn_file_actions_t* actions) const { posix_spawn_file_actions_destroy(actions); }
};
struct DestroySpawnAttributes {
    void operator()(posix_spawnattr_t* attributes) const { posix_spawnattr_destroy(attributes); }
};
using FileActions = std::unique_ptr<posix_spawn_file_actions_t, DestroyFileActions>;
using SpawnAttributes = std::unique_ptr<posix_spawnattr_t, DestroySpawnAttributes>;

bool nullStandardDescriptors(posix_spawn_file_actions_t& actions) {
    // The child shares none of this process's terminal or pipes for its standard input, output and
    // error.
    return posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
}

// A new session, no blocked signals, and default handling for the signals a parent commonly
// ignores or catches (ignored dispositions would otherwise survive exec).
bool detachedAttributes(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, signal);
    // SETSID makes the child the leader of a new session with no controlling terminal, so a hangup
    // of this process's terminal does not reach it.
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    return posix_spawnattr_setflags(&attributes, flags) == 0 &&
           posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
}

void collectWhenFinished(pid_t child) {
    // A detached thread waits for the child so that it does not stay a zombie; the wait is retried
    // only when a signal interrupted it.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

LinuxProcess::LinuxProcess(std::vector<std::string> arguments)
    : environment_(currentEnvironment()), arguments_(std::move(arguments)) {}

bool LinuxProcess::isTerminal(int fd) const {
    return fd >= 0 && ::isatty(fd) == 1;
}

bool LinuxProcess::launchDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                  const Environment& environment) {
    if (executable.empty())
        return false;
    std::vector<std::string> argumentStrings;
    // The executable doubles as argv[0]; posix_spawn takes it as a path and does not search PATH.
    argumentStrings.push_back(executable);
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentStrings;
    for (const auto& [name, value] : environment)
        environmentStrings.push_back(name + "=" + value);
    const std::vector<char*> argv = pointerArray(argumentStrings);
    const std::vector<char*> envp = pointerArray(environmentStrings);

    posix_spawn_file_actions_t actionsStorage;
    if (posix_spawn_file_actions_init(&actionsStorage) != 0)
        return false;
    const FileActions actions(&actionsStorage);
    posix_spawnattr_t attributesStorage;
    if (posix_spawnattr_init(&attributesStorage) != 0)
        return false;
    const SpawnAttributes attributes(&attributesStorage);
    if (!nullStandardDescriptors(*actions) || !detachedAttributes(*attributes))
        return false;

    pid_t child = 0;
    if (posix_spawn(&child, executable.c_str(), actions.get(), attributes.get(), argv.data(), envp.data()) !=
        0)
        return false;
    // Success means only that the child started; its exit status is collected and dropped.
    collectWhenFinished(child);
    return true;
}

void LinuxProcess::exit(int status) {
    // std::exit runs static destructors and atexit handlers but not the destructors of objects on
    // any thread's stack.
    std::exit(status);
}

} // namespace vd
