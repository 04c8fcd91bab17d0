#include "app/command_line.h"

#include "platform/program_version.h"

namespace vd::command_line {

namespace {

bool isHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

bool isVersion(const std::string& argument) {
    return argument == "--version";
}

std::string describeUnexpected(const std::string& argument) {
    if (argument.size() > 1 && argument.front() == '-')
        return "unrecognized option '" + argument + "'";
    return "unexpected argument '" + argument + "'";
}

} // namespace

Parsed parse(const std::vector<std::string>& arguments) {
    Parsed parsed;
    bool help = false;
    bool showVersion = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isHelp(argument)) {
            help = true;
        } else if (isVersion(argument)) {
            showVersion = true;
        } else {
            return {Request::UsageError, describeUnexpected(argument)};
        }
    }
    if (help)
        parsed.request = Request::ShowHelp;
    else if (showVersion)
        parsed.request = Request::ShowVersion;
    return parsed;
}

std::string usageText() {
    return std::string("Usage: ") + kProgramName + " [--help] [--version]\n";
}

std::string helpText() {
    return usageText() +
           "Shows the keyboard input language on the mouse pointer: a small badge (\"En\", \"Ру\", "
           "\"DE\")\n"
           "beside the desktop's own arrow, I-beam and hand, in every application of the X session.\n"
           "It stays in the system tray until it is quit from its menu or stopped; the desktop's own\n"
           "cursors are put back when it ends.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.\n"
           "Only one copy runs per display and user; a second start names the running one and exits.\n"
           "The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment\n"
           "variables, files and signals.\n";
}

std::string versionText() {
    return std::string(kProgramName) + " " + programVersion() + "\n";
}

std::optional<std::string> displayProblem(const std::string* display, const std::string* waylandDisplay) {
    if (display && !display->empty())
        return std::nullopt;
    if (waylandDisplay && !waylandDisplay->empty())
        return "this is a Wayland session without an X display (DISPLAY is not set)";
    return "there is no X display (DISPLAY is not set)";
}

std::string cannotRunMessage(const std::string& problem) {
    return std::string(kProgramName) + ": cannot run: " + problem +
           ".\nIt works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set "
           "(for example DISPLAY=:0);\nset BADGEPOINT_PLATFORM=sim to run on the simulated platform "
           "instead.\n";
}

} // namespace vd::command_line
