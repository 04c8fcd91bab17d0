// The built program run as a whole on the simulated platform: the missing real backend, the
// termination signals, a scripted run, and the detached relaunch from a terminal. Every wait
// for the program is bounded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The process environment as a null-terminated array of "NAME=value" strings; childEnvironment
// walks it up to its null entry.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bound on each wait for a program: readUntil and finish each start their own 60 s budget when
// called, while the detach test shares one deadline between the parent's exit and the child's
// appearance.
constexpr auto kProgramDeadline = std::chrono::seconds(60);

// This process's environment without the program's own variables, plus `extra`.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // rfind at position 0 matches only at the start, so this is a prefix test: every inherited
        // entry that begins with the program's prefix is dropped, so settings in the test runner's
        // environment cannot change how the program behaves.
        if (text.rfind("BADGEPOINT_", 0) != 0)
            environment.push_back(text);
    }
    // Extras are appended after filtering, so a test's own variables with the prefix are the only
    // ones the program sees and none is shadowed by an inherited copy.
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// The returned pointers point into `strings` itself, so `strings` must outlive the result and must
// not grow or be reassigned while it is in use.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    // argv and envp arrays for posix_spawn and execve must end with a null entry.
    out.push_back(nullptr);
    return out;
}

// Waits, a little at a time, until `done` holds or `deadline` passes.
bool waitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        // The deadline is checked only after `done` fails, so the condition is always tried at
        // least once, even when the deadline has already passed; between tries, poll with no
        // descriptors acts as a 20 ms sleep.
        if (Clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 20);
    }
    return true;
}

// Exit status of a child, waited for until `deadline`; nothing if it did not end in time.
std::optional<int> waitForExit(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    pid_t reaped = 0;
    const bool ended = waitUntil(
        [&] {
            // WNOHANG makes waitpid return 0 while the child runs, the pid once it is reaped, and
            // -1 on error. Only a match with pid counts as ended, so an error keeps polling until
            // the deadline.
            reaped = ::waitpid(pid, &status, WNOHANG);
            return reaped == pid;
        },
        deadline);
    if (!ended)
        return std::nullopt;
    // This is the raw wait status, to be decoded with WIFEXITED and WEXITSTATUS, as exitedWith
    // does.
    return status;
}

// The program with standard output and error on a pipe, standard input on /dev/null.
class Program {
  public:
    Program(std::vector<std::string> arguments, std::vector<std::string> environment) {
        int fds[2];
        // Both ends are close-on-exec, so the program inherits neither end directly. The dup2
        // actions place the write end on 1 and 2, and the copies dup2 makes do not carry
        // close-on-exec.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With input on /dev/null, any read by the program sees end of file at once instead of
        // waiting on the test runner's input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // Output and error share one pipe, so their lines end up interleaved in one text, and
        // inOrder can check ordering across both.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        // SIGPIPE at its default, as a shell starts a program, even where the test runner
        // ignores it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Without this flag, posix_spawn ignores the set passed to setsigdefault.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        auto argv = pointers(arguments);
        auto envp = pointers(environment);
        // posix_spawn does not search PATH, so argv[0] must be a path to the executable itself.
        const int rc = ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Once the parent's write end is closed, end of file on this descriptor means every holder
        // of the write end has closed it. That is how finish learns the output is over.
        output_ = fds[0];
        if (rc != 0)
            throw std::runtime_error("posix_spawn");
    }
    // A program that is still running, or that finish never saw exit, is killed and reaped here,
    // so a failed assertion does not leave it behind.
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return text_; }

    // Reads until the output holds `text` (true) or ends or the deadline passes (false).
    bool readUntil(const std::string& text) {
        // The whole search shares one deadline. text_ keeps every byte read, so a match split
        // across two reads is still found, and later calls to output() or finish still see the
        // matched text.
        const auto deadline = Clock::now() + kProgramDeadline;
        while (text_.find(text) == std::string::npos) {
            if (!readSome(deadline))
                return false;
        }
        return true;
    }
    // Reads to the end of the output, then collects the exit status.
    std::optional<int> finish() {
        const auto deadline = Clock::now() + kProgramDeadline;
        // Reading stops at end of file, on error or at the deadline. waitForExit then gets only
        // what is left of the same deadline, so a program that closes its output but keeps running
        // yields nullopt.
        while (readSome(deadline)) {
        }
        const auto status = waitForExit(pid_, deadline);
        // exited_ is set only when a status was collected; otherwise the destructor still kills
        // and reaps the program.
        exited_ = status.has_value();
        return status;
    }

  private:
    // Returns false for every way reading can stop (deadline passed, poll timeout or error, end of
    // file, read error), and callers treat them all alike.
    bool readSome(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Without this check, a past deadline would reach poll as a negative timeout, which means
        // waiting forever.
        if (left <= 0)
            return false;
        pollfd descriptor{output_, POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        // After a hang-up with no data left, poll still reports the descriptor ready and read
        // returns 0, which ends reading.
        if (count <= 0)
            return false;
        text_.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    // Stays -1 unless posix_spawn fills it; the destructor kills only a positive pid.
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    // Everything read so far, never trimmed.
    std::string text_;
};

// Every `lines` appears in `text`, in this order.
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& lines) {
    // Each search starts just after the previous match, so the lines must appear in order and must
    // not overlap. For example, {"a","b"} against "ba": "a" is found at 1, at becomes 2, and "b"
    // is not found from 2.
    std::size_t at = 0;
    for (const auto& line : lines) {
        const auto found = text.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing after position " << at << ": " << line << "\n--- output:\n"
                   << text;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

bool exitedWith(const std::optional<int>& status, int code) {
    // A timeout (nullopt), an end by signal and any other exit code all give false.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST(Executable, WithoutTheSimulationItNamesTheVariableAndFails) {
    // The environment has every variable with the program's prefix stripped and none added, so the
    // platform variable is unset.
    Program program({VD_APP_EXECUTABLE}, childEnvironment({}));
    const auto status = program.finish();
    EXPECT_TRUE(exitedWith(status, 1));
    EXPECT_NE(program.output().find("set BADGEPOINT_PLATFORM=sim"), std::string::npos) << program.output();
}

class TerminationSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignal, RestoresAndExitsNormally) {
    const int signal = GetParam();
    Program program({VD_APP_EXECUTABLE}, childEnvironment({"BADGEPOINT_PLATFORM=sim"}));
    // The signal is sent only after the launch refresh has been logged, so it arrives while the
    // program is running rather than during startup.
    ASSERT_TRUE(program.readUntil("Apply requested trigger=launch")) << program.output();
    ASSERT_EQ(::kill(program.pid(), signal), 0);
    const auto status = program.finish();
    // Exit code 0 after a signal whose default would kill the process shows that the program
    // caught it and ended through its own termination path.
    EXPECT_TRUE(exitedWith(status, 0)) << program.output();
    EXPECT_TRUE(
        inOrder(program.output(),
                {"[info] Apply requested trigger=launch force=true languageChanged=true sourceChanged=true "
                 "prevCode=nil newCode=en prevSource=nil newSource=xkb:us applied=true",
                 "[info] Received signal " + std::to_string(signal) + "; requesting graceful termination",
                 "[info] VavedozaveDavi terminating; restoring original cursors",
                 "[info] Termination restoreOriginal: true"}));
}

INSTANTIATE_TEST_SUITE_P(FourSignals, TerminationSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT));
// Others whose default would end the program: a user's, a broken pipe (not ignored in the
// simulated run), a resource limit, a real-time one.
INSTANTIATE_TEST_SUITE_P(OtherEndingSignals, TerminationSignal,
                         ::testing::Values(SIGUSR1, SIGPIPE, SIGXCPU, SIGRTMIN));

// mkdtemp replaces the trailing XXXXXX inside the string's own buffer and creates the directory,
// so the edited pattern becomes the path.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string pattern = (fs::temp_directory_path() / "vd-exe-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~PrivateFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(Executable, ScriptedRunFollowsTheLayoutsAndQuits) {
    PrivateFolder folder;
    const fs::path script = folder.path() / "steps.txt";
    // The first number on each line is the step's time in seconds. The comment line produces no
    // log entry, while the unparseable line is logged as an error and the later steps still run.
    std::ofstream(script) << "# switches from outside the process\n"
                             "0.2 switch xkb:ru\n"
                             "not a step\n"
                             "1.0 switch-quiet xkb:de\n"
                             "3.0 quit\n";
    Program program({VD_APP_EXECUTABLE}, childEnvironment({"BADGEPOINT_PLATFORM=sim",
                                                           "BADGEPOINT_SIM_SCRIPT=" + script.string()}));
    const auto status = program.finish();
    EXPECT_TRUE(exitedWith(status, 0)) << program.output();
    EXPECT_TRUE(
        inOrder(program.output(),
                {"newCode=en prevSource=nil newSource=xkb:us applied=true",
                 "[error] Simulation script line 3 skipped: bad time: not a step",
                 "Simulation script step line=2 at=0.20s: switch xkb:ru",
                 "[info] Apply requested trigger=input-source-notification force=false languageChanged=true "
                 "sourceChanged=true prevCode=en newCode=ru prevSource=xkb:us newSource=xkb:ru applied=true",
                 "Simulation script step line=4 at=1.00s: switch-quiet xkb:de",
                 "[info] Apply requested trigger=poll force=false languageChanged=true sourceChanged=true "
                 "prevCode=ru "
                 "newCode=de prevSource=xkb:ru newSource=xkb:de applied=true",
                 "Simulation script step line=5 at=3.00s: quit",
                 "[info] VavedozaveDavi terminating; restoring original cursors",
                 "[info] Termination restoreOriginal: true"}));
}

// --- Detached relaunch ------------------------------------------------------------------

std::string readFile(const fs::path& path) {
    // If the file cannot be opened, the result is an empty string, for example when a process
    // vanished between listing and reading.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only parts terminated by a NUL are kept, so "a\0b" gives {"a"}. Two NULs in a row give an empty
// part. Entries in /proc environ and cmdline each end with a NUL.
std::vector<std::string> nulSeparated(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// Processes whose environment holds `entry`.
std::vector<pid_t> processesWithEnvironmentEntry(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    // The error_code overload turns a failure to open /proc into an empty result instead of an
    // exception.
    for (const auto& dir : fs::directory_iterator("/proc", error)) {
        const std::string name = dir.path().filename().string();
        // Only directories with all-digit names are processes; the rest of /proc is skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const auto& variable : nulSeparated(readFile(dir.path() / "environ")))
            if (variable == entry)
                found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// Whether the process has a handler for `signal` (the SigCgt mask of its status).
bool catchesSignal(pid_t pid, int signal) {
    // If the status file is unreadable, the stream is empty and the result is false.
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        // substr(7) skips "SigCgt:", and stoull skips the whitespace before the hexadecimal mask.
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        // Bit n-1 stands for signal n. For example, SIGTERM (15) is bit 14, tested by shifting
        // right by 14.
        return (mask >> (signal - 1)) & 1u;
    }
    return false;
}

TEST(Executable, ForcedDetachFromATerminalStartsADetachedChildAndTheParentExits) {
    // Orphans of the program come to this process, so the child can be waited for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a static buffer, so the name is copied at once.
    const std::string terminal = ::ptsname(master);

    std::random_device random;
    // A random number plus this process's pid marks only the processes started by this test when
    // /proc is searched.
    const std::string token =
        "BADGEPOINT_TEST_TOKEN=" + std::to_string(random()) + "-" + std::to_string(::getpid());
    // The program takes no options that let it run, so the command line is the program alone.
    std::vector<std::string> arguments{VD_APP_EXECUTABLE};
    std::vector<std::string> environment =
        childEnvironment({"BADGEPOINT_PLATFORM=sim", "BADGEPOINT_FORCE_DETACH=1", token});
    // The argument and environment arrays are built before fork, so the forked process only calls
    // setsid, open, dup2, close, execve and _exit.
    auto argv = pointers(arguments);
    auto envp = pointers(environment);

    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        ::setsid();
        const int slave = ::open(terminal.c_str(), O_RDWR);
        // Codes 126 (terminal not opened) and 127 (exec failed) both fail the exit-0 check below.
        if (slave < 0)
            ::_exit(126);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (slave > 2)
            ::close(slave);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    const auto deadline = Clock::now() + kProgramDeadline;
    // `parent` is the forked process, which execve turned into the program. It is expected to
    // start the detached child and exit with 0.
    const auto parentStatus = waitForExit(parent, deadline);
    ::close(master);
    ASSERT_TRUE(exitedWith(parentStatus, 0));

    std::vector<pid_t> children;
    ASSERT_TRUE(waitUntil(
        [&] {
            children = processesWithEnvironmentEntry(token);
            return !children.empty();
        },
        deadline));
    // The parent has been reaped, so its /proc entry is gone and the token can match only the
    // relaunched child.
    ASSERT_EQ(children.size(), 1u);
    const pid_t child = children.front();
    EXPECT_NE(child, parent);

    const fs::path proc = "/proc/" + std::to_string(child);
    const auto variables = nulSeparated(readFile(proc / "environ"));
    EXPECT_NE(std::find(variables.begin(), variables.end(), "BADGEPOINT_DETACHED=1"), variables.end());
    EXPECT_NE(std::find(variables.begin(), variables.end(), "BADGEPOINT_FORCE_DETACH=1"), variables.end());
    EXPECT_EQ(nulSeparated(readFile(proc / "cmdline")), (std::vector<std::string>{VD_APP_EXECUTABLE}));
    // All three standard descriptors point at /dev/null, so no descriptor of the child refers to
    // the terminal.
    for (const char* fd : {"0", "1", "2"})
        EXPECT_EQ(fs::read_symlink(proc / "fd" / fd), "/dev/null") << fd;
    EXPECT_EQ(::getsid(child), child); // a session of its own, away from the terminal

    // The child runs the application: once it catches SIGTERM, it ends normally on it.
    EXPECT_TRUE(waitUntil([&] { return catchesSignal(child, SIGTERM); }, deadline));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    // This is a fresh deadline, because the shared one may be mostly spent.
    const auto childStatus = waitForExit(child, Clock::now() + kProgramDeadline);
    // On timeout, the child is killed and reaped so it does not outlive the test; childStatus
    // stays empty and the expectation below fails.
    if (!childStatus) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // Prints -1 when no status was collected.
    EXPECT_TRUE(exitedWith(childStatus, 0)) << (childStatus ? *childStatus : -1);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
