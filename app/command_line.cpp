/*
 * Parses the command line and builds the translated texts printed before the program starts: help,
 * version, usage, and the message for a session without an X display. parse walks every argument
 * after the program name and returns at the first one it does not know, so a usage error wins over
 * any --help or --version also given; otherwise help beats version, and no arguments mean Run.
 * Each text is looked up in the "CommandLine" translation context and filled in by
 * ui::withArguments, where %1 and %2 take the program name, the argument or the problem.
 */
#include "app/command_line.h"

#include "platform/program_version.h"
#include "platform/translations.h"

namespace vd::command_line {

namespace {

bool isHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

bool isVersion(const std::string& argument) {
    return argument == "--version";
}

// A lone "-" is an argument, not an option: "-x" gives "unrecognized option '-x'", while "-" and
// "file" give "unexpected argument".
std::string describeUnexpected(const std::string& argument) {
    if (argument.size() > 1 && argument.front() == '-')
        return ui::withArguments(ui::translated("CommandLine", "unrecognized option '%1'"), {argument});
    return ui::withArguments(ui::translated("CommandLine", "unexpected argument '%1'"), {argument});
}

} // namespace

Parsed parse(const std::vector<std::string>& arguments) {
    Parsed parsed;
    bool help = false;
    bool showVersion = false;
    // Starts at 1 to skip the program name; a vector holding only the program, or nothing at all,
    // leaves the request as Run.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isHelp(argument)) {
            help = true;
        } else if (isVersion(argument)) {
            showVersion = true;
        } else {
            // Returns at once: for "--help --fast" the usage error is returned and --help is never
            // honoured.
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
    return ui::withArguments(ui::translated("CommandLine", "Usage: %1 [--help] [--version]"),
                             {kProgramName}) +
           "\n";
}

std::string helpText() {
    // The options in a column of their own, whatever the length of their translated texts.
    const auto option = [](std::string_view names, const std::string& text) {
        // Pads the names to 15 characters after two leading spaces, so "-h, --help" (10
        // characters) gets 5 spaces, "    --version" (13) gets 2, and each description starts at
        // the same column; names must stay within 15 characters.
        return std::string("  ") + std::string(names) + std::string(15 - names.size(), ' ') + text + "\n";
    };
    return usageText() +
           ui::translated(
               "CommandLine",
               "Shows the keyboard input language on the mouse pointer: a small badge (\"En\", \"Ру\", "
               "\"DE\")\n"
               "beside the desktop's own arrow, I-beam and hand, in every application of the X session.\n"
               "It stays in the system tray until it is quit from its menu or stopped; the desktop's own\n"
               "cursors are put back when it ends.\n") +
           "\n" + option("-h, --help", ui::translated("CommandLine", "show this help and exit")) +
           option("    --version", ui::translated("CommandLine", "show the version and exit")) + "\n" +
           ui::translated(
               "CommandLine",
               "It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.\n"
               "Only one copy runs per display and user; a second start names the running one and exits.\n"
               "The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment\n"
               "variables, files and signals.\n");
}

std::string versionText() {
    return std::string(kProgramName) + " " + programVersion() + "\n";
}

// An empty DISPLAY counts as unset; only then does WAYLAND_DISPLAY matter, choosing the Wayland
// message when it is non-empty and the plain no-display message otherwise.
std::optional<std::string> displayProblem(const std::string* display, const std::string* waylandDisplay) {
    if (display && !display->empty())
        return std::nullopt;
    if (waylandDisplay && !waylandDisplay->empty())
        return ui::translated("CommandLine",
                              "this is a Wayland session without an X display (DISPLAY is not set)");
    return ui::translated("CommandLine", "there is no X display (DISPLAY is not set)");
}

// %1 takes the program name and %2 the problem, so the first line reads "<program>: cannot run:
// <problem>." followed by what works instead.
std::string cannotRunMessage(const std::string& problem) {
    return ui::withArguments(
        ui::translated(
            "CommandLine",
            "%1: cannot run: %2.\nIt works in an X11 session, or in a Wayland session through Xwayland "
            "with DISPLAY set (for example DISPLAY=:0);\nset BADGEPOINT_PLATFORM=sim to run on the "
            "simulated platform instead.\n"),
        {kProgramName, problem});
}

} // namespace vd::command_line
