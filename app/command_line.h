#pragma once
// The command line and the checks made before anything else is touched: --help and --version
// answer and end the run, anything else on the command line is a usage error, and a session
// without an X display is told what works instead.

#include <optional>
#include <string>
#include <vector>

namespace vd::command_line {

inline constexpr const char* kProgramName = "VavedozaveDavi";
// Exit status of a usage error, as command-line programs use it.
inline constexpr int kUsageErrorStatus = 2;
// Exit status when the program cannot run in this session.
inline constexpr int kCannotRunStatus = 1;

enum class Request { Run, ShowHelp, ShowVersion, UsageError };

struct Parsed {
    Request request = Request::Run;
    // For a usage error: what was wrong ("unrecognized option '--fast'").
    std::string problem;
};

// `arguments` is the whole command line, the program first. An unknown option or any other
// argument is a usage error, whatever else is given; otherwise --help wins over --version.
Parsed parse(const std::vector<std::string>& arguments);

// What --help prints.
std::string helpText();
// What --version prints.
std::string versionText();
// The short usage printed on standard error after a usage error.
std::string usageText();

// What stands in the way of running on the X11 desktop, given DISPLAY and WAYLAND_DISPLAY
// (nullptr when unset); nothing when an X display is named.
std::optional<std::string> displayProblem(const std::string* display, const std::string* waylandDisplay);

// The lines printed on standard error when the program cannot run because of `problem`: what
// is wrong and what works instead.
std::string cannotRunMessage(const std::string& problem);

} // namespace vd::command_line
