#pragma once
// The running process on Linux: the environment as it was at construction, the command line,
// terminals, detached children and exit.

#include "platform/process.h"

#include <string>
#include <vector>

namespace vd {

class LinuxProcess final : public Process {
  public:
    // Reads the environment now; `arguments` is the command line, the program first.
    explicit LinuxProcess(std::vector<std::string> arguments);

    const Environment& environment() const override { return environment_; }
    const std::vector<std::string>& arguments() const override { return arguments_; }
    bool isTerminal(int fd) const override;
    // Starts the child in a session of its own, with default signal handling, an empty signal
    // mask and the three standard descriptors on /dev/null. A background thread collects its
    // exit status, so it never lingers as a zombie; the caller does not wait.
    bool launchDetached(const std::string& executable, const std::vector<std::string>& arguments,
                        const Environment& environment) override;
    [[noreturn]] void exit(int status) override;

  private:
    Environment environment_;
    std::vector<std::string> arguments_;
};

} // namespace vd
