// Process entry: the platform is chosen once, installed, and the entry sequence runs over it.

#include "app/app_log.h"
#include "app/command_line.h"
#include "app/process_entry.h"
#include "platform/desktop/gnome_shell_window_server.h"
#include "platform/desktop/gnome_wayland_session.h"
#include "platform/desktop/kwin_window_server.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_process.h"
#include "platform/posix/event_loop.h"
#include "platform/qt/qt_translations.h"
#include "platform/sim/sim_desktop.h"
#include "platform/x11/x11_window_server.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The platform of this run with everything it is built from.
class HostSession {
  public:
    virtual ~HostSession() = default;
    virtual vd::Platform& platform() = 0;
    // Called once the platform is installed, before the entry sequence.
    virtual void willRun() {}
};

// The simulated desktop's files live in a private folder made for this run; it goes when the
// run ends, also through exit() after a detached relaunch.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "VavedozaveDavi-sim-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("VavedozaveDavi: cannot create the simulated desktop's folder");
            std::exit(1);
        }
        path_ = pattern;
        pending() = path_;
        std::atexit(removePending);
    }
    ~PrivateFolder() { removePending(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    static std::filesystem::path& pending() {
        static std::filesystem::path folder;
        return folder;
    }
    static void removePending() {
        if (pending().empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(pending(), ignored);
        pending().clear();
    }
    std::filesystem::path path_;
};

// BADGEPOINT_PLATFORM=sim: the simulated desktop in real time, steered by the script named in
// BADGEPOINT_SIM_SCRIPT; its system log is standard error.
class SimulatedSession final : public HostSession {
  public:
    explicit SimulatedSession(std::vector<std::string> arguments)
        : process_(std::move(arguments)), desktop_(loop_, loop_, process_, systemLog_, folder_.path()) {}

    vd::Platform& platform() override { return desktop_; }

    void willRun() override {
        const std::string* scriptPath = process_.variable("BADGEPOINT_SIM_SCRIPT");
        if (!scriptPath || scriptPath->empty())
            return;
        // The first turn of the loop: after the log file was cleared and the launch ran.
        loop_.post([this, path = *scriptPath] {
            desktop_.play(vd::sim::SimScript::load(path), [](bool isProblem, const std::string& line) {
                if (isProblem)
                    vd::AppLog::warn(line);
                else
                    vd::AppLog::info(line);
            });
        });
    }

  private:
    vd::PosixEventLoop loop_;
    vd::LinuxProcess process_;
    vd::sim::ConsoleSystemLog systemLog_;
    PrivateFolder folder_;
    vd::sim::SimDesktopPlatform desktop_;
};

// The Linux desktop: the Qt shell and the X server, whose cursors the X11 window server changes.
class DesktopSession final : public HostSession {
  public:
    explicit DesktopSession(std::unique_ptr<vd::LinuxPlatform> desktop) : desktop_(std::move(desktop)) {}
    vd::Platform& platform() override { return *desktop_; }

  private:
    std::unique_ptr<vd::LinuxPlatform> desktop_;
};

// The one place where the platform is chosen.
std::unique_ptr<HostSession> chooseHostPlatform(std::vector<std::string> arguments) {
    const char* choice = std::getenv("BADGEPOINT_PLATFORM");
    if (choice != nullptr && std::string(choice) == "sim")
        return std::make_unique<SimulatedSession>(std::move(arguments));
    const char* displayName = std::getenv("DISPLAY");
    const char* waylandName = std::getenv("WAYLAND_DISPLAY");
    const std::string display = displayName ? displayName : "";
    const std::string wayland = waylandName ? waylandName : "";
    std::string problem;
    if (const auto missing = vd::command_line::displayProblem(displayName ? &display : nullptr,
                                                              waylandName ? &wayland : nullptr)) {
        problem = *missing;
    } else {
        const std::string* sessionType = nullptr;
        const std::string* currentDesktop = nullptr;
        const char* sessionTypeName = std::getenv("XDG_SESSION_TYPE");
        const char* currentDesktopName = std::getenv("XDG_CURRENT_DESKTOP");
        const std::string sessionTypeText = sessionTypeName ? sessionTypeName : "";
        const std::string currentDesktopText = currentDesktopName ? currentDesktopName : "";
        if (sessionTypeName)
            sessionType = &sessionTypeText;
        if (currentDesktopName)
            currentDesktop = &currentDesktopText;
        // GNOME's Wayland session: the shell's companion draws the pointer, the X server's named
        // cursors reach only Xwayland windows and are left alone (one badge everywhere). KDE
        // Plasma's Wayland session likewise through the program's KWin script, where it is
        // installed; without it the X11 badge over Xwayland windows is all there is.
        const bool isGnomeWayland = vd::isGnomeWaylandSession(sessionType, currentDesktop);
        const bool isKdeWayland = vd::isKdeWaylandSession(sessionType, currentDesktop);
        const auto variable = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        const auto dataHome = variable("XDG_DATA_HOME");
        const auto home = variable("HOME");
        const auto dataDirs = variable("XDG_DATA_DIRS");
        const bool hasKwinScript = isKdeWayland && vd::isKwinScriptInstalled(dataHome ? &*dataHome : nullptr,
                                                                             home ? &*home : nullptr,
                                                                             dataDirs ? &*dataDirs : nullptr);
        auto desktop = vd::makeLinuxPlatform(
            std::move(arguments), problem,
            [isGnomeWayland, isKdeWayland, hasKwinScript](
                vd::X11Display& display,
                vd::GnomeShellCompanion& companion) -> std::unique_ptr<vd::cgs::WindowServerBackend> {
                const auto after = [](double delay, std::function<void()> work) {
                    vd::Platform::current().scheduler().scheduleOnce(delay, std::move(work));
                };
                vd::CompanionWindowServer::Host companionHost;
                // The program's log, and standard error as the host's other lines.
                companionHost.notice = [](const std::string& line) {
                    vd::AppLog::info(line);
                    std::fprintf(stderr, "VavedozaveDavi: %s\n", line.c_str());
                };
                companionHost.tellUser = [](const std::string& heading, const std::string& text) {
                    vd::Platform::current().scheduler().scheduleOnce(0, [heading, text] {
                        vd::Platform::current().alerts().showMessage(
                            {heading, text, vd::AlertStyle::Warning});
                    });
                };
                if (isGnomeWayland) {
                    const auto settings =
                        vd::gnomeCursorSettings(vd::x11cursors::readDesktopCursorSettings(display.handle()));
                    return std::make_unique<vd::GnomeShellWindowServer>(companion, display, settings,
                                                                        std::move(companionHost));
                }
                if (hasKwinScript)
                    return std::make_unique<vd::KwinWindowServer>(
                        companion, display, vd::x11cursors::readDesktopCursorSettings(display.handle()), true,
                        std::move(companionHost));
                if (isKdeWayland) {
                    companionHost.notice(vd::KwinWindowServer::missingLine(false));
                    companionHost.tellUser(vd::KwinWindowServer::missingHeading(),
                                           vd::KwinWindowServer::missingMessage(false));
                }
                vd::X11WindowServer::Host host;
                host.now = [] { return vd::Platform::current().scheduler().now(); };
                host.notice = [](const std::string& line) { vd::AppLog::info(line); };
                host.after = after;
                host.themeChanged = [] { vd::Platform::current().cursorThemeChanged(); };
                return std::make_unique<vd::X11WindowServer>(display, std::move(host));
            });
        if (desktop)
            return std::make_unique<DesktopSession>(std::move(desktop));
    }
    std::fputs(vd::command_line::cannotRunMessage(problem).c_str(), stderr);
    return nullptr;
}

// Answers --help, --version and a usage error; nothing when the program is to run.
std::optional<int> answerCommandLine(const std::vector<std::string>& arguments) {
    namespace cl = vd::command_line;
    const cl::Parsed parsed = cl::parse(arguments);
    switch (parsed.request) {
    case cl::Request::Run:
        return std::nullopt;
    case cl::Request::ShowHelp:
        std::fputs(cl::helpText().c_str(), stdout);
        return 0;
    case cl::Request::ShowVersion:
        std::fputs(cl::versionText().c_str(), stdout);
        return 0;
    case cl::Request::UsageError:
        std::fprintf(
            stderr, "%s: %s\n%s%s\n", cl::kProgramName, parsed.problem.c_str(), cl::usageText().c_str(),
            vd::ui::withArguments(vd::ui::translated("CommandLine", "Try '%1 --help' for more information."),
                                  {cl::kProgramName})
                .c_str());
        return cl::kUsageErrorStatus;
    }
    return std::nullopt;
}

// The catalogue of the user's language, for everything the program shows (its --help too);
// nothing for English or a language without one.
std::unique_ptr<vd::Translations> loadUserLanguage() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return nullptr;
    return vd::qt::QtTranslations::load(
        vd::ui::preferredLanguages([](const char* name) { return std::getenv(name); }),
        vd::qt::catalogueFolders(executable));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    // Kept for the whole process, as the Qt application is: texts may still be asked for on the
    // way out (from exit handlers too).
    vd::ui::install(loadUserLanguage().release());
    // Before anything is opened or touched.
    if (const auto answered = answerCommandLine(arguments))
        return *answered;
    const auto session = chooseHostPlatform(std::move(arguments));
    if (!session)
        return vd::command_line::kCannotRunStatus;
    vd::Platform::install(&session->platform());
    session->willRun();
    int status = 0;
    {
        vd::ProcessEntry entry;
        status = entry.run();
    }
    vd::AppLog::flush();
    vd::Platform::install(nullptr);
    return status;
}
