#pragma once
// The running process: its environment (read once), arguments, terminals, children, exit.

#include <map>
#include <string>
#include <vector>

namespace vd {

using Environment = std::map<std::string, std::string>;

class Process {
public:
    virtual ~Process() = default;

    // The environment as it was at start; later changes are not seen.
    virtual const Environment& environment() const = 0;
    // The command line, the program as the first element.
    virtual const std::vector<std::string>& arguments() const = 0;
    // Whether the descriptor (0, 1 or 2) is a terminal.
    virtual bool isTerminal(int fd) const = 0;
    // Starts `executable` with `arguments` (not including the program name) and exactly
    // `environment`, its three standard descriptors on /dev/null, and does not wait for it.
    virtual bool launchDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                const Environment& environment) = 0;
    // Ends the process with `status`.
    [[noreturn]] virtual void exit(int status) = 0;

    // The value of `name`, or nullptr when it is absent.
    const std::string* variable(const std::string& name) const {
        const auto& env = environment();
        const auto it = env.find(name);
        return it == env.end() ? nullptr : &it->second;
    }
};

} // namespace vd
