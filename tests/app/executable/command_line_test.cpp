// The built program's command line, answered before anything is opened: --help and --version
// print and succeed even with a display that cannot be reached, a usage error shows the usage
// on standard error with status 2, and a session without an X display says what works, fails,
// and leaves the home folder as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1; // the exit status; -1 when the program did not exit by itself in time
    std::string out;
    std::string err;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with `arguments` in this process's environment without its display
// variables, the program's own and the user's language (English, then), plus `extra`, with
// HOME at `home`.
Outcome run(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
            const fs::path& home) {
    std::vector<std::string> environment{"HOME=" + home.string(),
                                         "XDG_CONFIG_HOME=" + (home / "config").string(),
                                         "XDG_DATA_HOME=" + (home / "data").string(), "LANG=C.UTF-8"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0 &&
            name.rfind("BADGEPOINT_", 0) != 0 && name != "LANG" && name != "LANGUAGE" && name != "LC_ALL" &&
            name != "LC_MESSAGES")
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<std::string> argv{VD_APP_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp, envp;
    for (auto& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path outFile = home.parent_path() / "out.txt";
    const fs::path errFile = home.parent_path() / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0)
        return outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return outcome;
        }
        ::poll(nullptr, 0, 10);
    }
    if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    outcome.out = contents(outFile);
    outcome.err = contents(errFile);
    return outcome;
}

TEST(CommandLine, AnsweredBeforeAnythingIsTouched) {
    // A display number no server listens on: opening it would fail the run.
    const std::string unreachable = "DISPLAY=:31999";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int status;
        std::vector<std::string> out; // each must appear; none means standard output stays empty
        std::vector<std::string> err; // the same for standard error
    };
    const std::vector<Case> cases{
        {{"--help"}, {unreachable}, 0, {"Usage: VavedozaveDavi", "--version", "VavedozaveDavi(1)"}, {}},
        {{"-h"}, {unreachable}, 0, {"Usage: VavedozaveDavi"}, {}},
        {{"--version"}, {unreachable}, 0, {std::string("VavedozaveDavi ") + VD_EXPECTED_VERSION + "\n"}, {}},
        {{"--version", "--help"}, {unreachable}, 0, {"Usage: VavedozaveDavi"}, {}},
        {{"--fast"},
         {unreachable},
         2,
         {},
         {"unrecognized option '--fast'", "Usage: VavedozaveDavi", "--help"}},
        {{"--help", "-x"}, {unreachable}, 2, {}, {"unrecognized option '-x'", "Usage: VavedozaveDavi"}},
        {{"now"}, {unreachable}, 2, {}, {"unexpected argument 'now'", "Usage: VavedozaveDavi"}},
        {{}, {}, 1, {}, {"DISPLAY is not set", "X11 session", "Xwayland with DISPLAY set"}},
        {{}, {"WAYLAND_DISPLAY=wayland-0"}, 1, {}, {"Wayland session without an X display", "Xwayland"}},
        {{}, {"DISPLAY="}, 1, {}, {"DISPLAY is not set"}},
        {{}, {unreachable}, 1, {}, {"cannot open the X display :31999", "Xwayland with DISPLAY set"}},
    };
    std::random_device random;
    const fs::path folder = fs::temp_directory_path() / ("vd-command-line-" + std::to_string(random()));
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.arguments)
            name += a + " ";
        for (const auto& e : c.environment)
            name += "[" + e + "] ";
        SCOPED_TRACE(name);
        const fs::path home = folder / "home";
        fs::create_directories(home);
        const Outcome outcome = run(c.arguments, c.environment, home);
        EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
        for (const auto& piece : c.out)
            EXPECT_NE(outcome.out.find(piece), std::string::npos) << piece << "\n--- stdout:\n"
                                                                  << outcome.out;
        for (const auto& piece : c.err)
            EXPECT_NE(outcome.err.find(piece), std::string::npos) << piece << "\n--- stderr:\n"
                                                                  << outcome.err;
        if (c.out.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "");
        }
        // Nothing written for the user: no settings, capes or autostart entry.
        EXPECT_TRUE(fs::is_empty(home));
        fs::remove_all(home);
    }
    fs::remove_all(folder);
}

} // namespace
