#pragma once
// The built program (build/VavedozaveDavi) run as a child process on a given X display, with a
// home folder of its own, its output kept in a file for failure messages. The destructor kills
// a child that is still running. Waiting for the child is bounded and never sleeps: it polls the
// child's process descriptor.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vd::test {

class ProgramProcess {
  public:
    ProgramProcess() = default;
    ~ProgramProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            waitForExit(std::chrono::milliseconds(10000));
        }
        if (pidFd_ >= 0)
            ::close(pidFd_);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Starts `program` with DISPLAY=`displayName`, HOME and XDG folders under `home`, and the
    // test's environment otherwise (Qt's platform choice, the program's own variables and the
    // user's language left out: the program speaks English unless an override says otherwise).
    // Entries of `overrides` ("NAME=value") replace those of the same name; `arguments`
    // follow the program's path. False when it could not be started.
    bool start(const std::string& program, const std::string& displayName, const std::filesystem::path& home,
               const std::vector<std::string>& overrides = {},
               const std::vector<std::string>& arguments = {}) {
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        outputPath_ = home / "program-output.txt";
        std::vector<std::string> environment{"DISPLAY=" + displayName,
                                             "HOME=" + home.string(),
                                             "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                                             "XDG_CONFIG_HOME=" + (home / "config").string(),
                                             "XDG_DATA_HOME=" + (home / "data").string(),
                                             "LANG=C.UTF-8"};
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            const auto name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0 &&
                name != "QT_QPA_PLATFORM" && name.rfind("BADGEPOINT_", 0) != 0 &&
                name.rfind("GTEST_", 0) != 0 && name != "LANG" && name != "LANGUAGE" && name != "LC_ALL" &&
                name != "LC_MESSAGES")
                environment.push_back(text);
        }
        for (const auto& entry : overrides) {
            const auto name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        std::vector<std::string> words = arguments;
        std::vector<char*> argv{path.data()};
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = 0;
            return false;
        }
        pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        return true;
    }

    pid_t pid() const { return pid_; }
    // The value of `key` in the kernel's status of the running child ("VmRSS", "SigIgn"), with
    // the blanks before it left out; nothing when it cannot be read.
    std::optional<std::string> statusField(const std::string& key) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        const std::string prefix = key + ":";
        for (std::string line; std::getline(status, line);)
            if (line.rfind(prefix, 0) == 0)
                return line.substr(line.find_first_not_of(" \t", prefix.size()));
        return std::nullopt;
    }
    bool signal(int number) const { return pid_ > 0 && !status_ && ::kill(pid_, number) == 0; }
    // Raises `number` in the child as if it had raised it itself (abort(), a fault): sent to its
    // main thread with tgkill, not with kill.
    bool raiseInside(int number) const {
        return pid_ > 0 && !status_ && ::syscall(SYS_tgkill, pid_, pid_, number) == 0;
    }
    // The processes the child started that still run (its main thread's children).
    std::vector<pid_t> children() const {
        std::ifstream list("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
        std::vector<pid_t> pids;
        for (pid_t pid = 0; list >> pid;)
            pids.push_back(pid);
        return pids;
    }

    // The wait status once the child has ended within `timeout`; nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        if (status_ || pid_ <= 0)
            return status_;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                status_ = status;
                return status_;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || done < 0)
                return std::nullopt;
            pollfd entry{pidFd_, POLLIN, 0};
            ::poll(&entry, pidFd_ >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, 50)));
        }
    }
    bool isRunning() { return waitForExit(std::chrono::milliseconds(0)) == std::nullopt && pid_ > 0; }

    // What the program wrote to standard output and error.
    std::string output() const {
        std::ifstream in(outputPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    pid_t pid_ = 0;
    int pidFd_ = -1;
    std::optional<int> status_;
    std::filesystem::path outputPath_;
};

} // namespace vd::test
