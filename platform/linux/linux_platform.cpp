#include "platform/linux/linux_platform.h"

#include "platform/desktop/companion_input_sources.h"
#include "platform/desktop/desktop_input_sources.h"
#include "platform/desktop/fcitx5_input_sources.h"
#include "platform/desktop/gnome_input_sources.h"
#include "platform/desktop/gnome_shell_companion.h"
#include "platform/desktop/ibus_input_sources.h"
#include "platform/desktop/kde_keyboard_layouts.h"
#include "platform/linux/cursor_guardian_process.h"
#include "platform/linux/desktop_notification.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/linux_instance_lock.h"
#include "platform/linux/linux_login_items.h"
#include "platform/linux/linux_preferences_store.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_system_log.h"
#include "platform/linux/linux_user_defaults.h"
#include "platform/linux/package_manager_updater.h"
#include "platform/posix/instance_lock_file.h"
#include "platform/qt/qt_alert.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_status_item.h"
#include "platform/translations.h"
#include "platform/x11/x11_cursor_keeper.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_events.h"
#include "platform/x11/x11_input_sources.h"
#include "platform/x11/x11_instance_selection.h"
#include "platform/x11/x11_window_server.h"

#include <QtDBus/QDBusConnection>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vd {

namespace {

// One line about the host, for the system log and, when the program has one, its console; the
// console's copy in the user's language where the line was marked for the catalogues.
void reportHost(SystemLog& log, const std::string& line) {
    log.write(SystemLogType::Info, line);
    std::fprintf(stderr, "VavedozaveDavi: %s\n", ui::translatedMarked("Console", line).c_str());
}

QDBusConnection sessionBusOf(const Process& process) {
    const std::string* busAddress = process.variable("DBUS_SESSION_BUS_ADDRESS");
    return busAddress && !busAddress->empty() ? QDBusConnection::sessionBus()
                                              : QDBusConnection(QStringLiteral("vd-no-session-bus"));
}

// The services that decide what the user types in, most specific first: Fcitx5 on the session
// bus; GNOME Shell through its companion, which knows the shell's sources and switches them;
// GNOME without the companion, which switches its sources itself and runs IBus for the
// input-method ones (IBus's engine is a stand-in there while a layout is current); IBus on its own
// bus; KDE Plasma's keyboard daemon. Without a session bus only GNOME (from the environment) and
// IBus can be asked.
std::vector<std::unique_ptr<InputSourceService>>
inputSourceServices(const Process& process, const StandardFolders& folders, Scheduler& scheduler,
                    SystemLog& log, X11InputSources& keyboard, GnomeShellCompanion& companion) {
    QDBusConnection sessionBus = sessionBusOf(process);
    if (!sessionBus.isConnected())
        reportHost(log, "No D-Bus session bus: input methods and desktop layout services are not followed");
    const std::string* ibusAddress = process.variable("IBUS_ADDRESS");
    const std::string* display = process.variable("DISPLAY");
    auto ibus = std::make_unique<IBusInputSources>(
        IBusLocation::find(ibusAddress ? std::optional<std::string>(*ibusAddress) : std::nullopt,
                           folders.configuration(), display ? *display : std::string(), dbusMachineId()),
        [&scheduler] { return scheduler.now(); });
    const std::string* currentDesktop = process.variable("XDG_CURRENT_DESKTOP");
    auto gnome = std::make_unique<GnomeInputSources>(
        keyboard, ibus.get(), sessionBus, currentDesktop && isGnomeDesktop(*currentDesktop),
        GnomeInputSources::settingsTool(), [&log](const std::string& line) { reportHost(log, line); });

    std::vector<std::unique_ptr<InputSourceService>> services;
    if (sessionBus.isConnected()) {
        services.push_back(std::make_unique<Fcitx5InputSources>(sessionBus));
        services.push_back(std::make_unique<CompanionInputSources>(
            companion, ibus.get(), [&log](const std::string& line) { reportHost(log, line); }));
    }
    services.push_back(std::move(gnome));
    services.push_back(std::move(ibus));
    if (sessionBus.isConnected())
        services.push_back(std::make_unique<KdeKeyboardLayouts>(sessionBus));
    return services;
}

} // namespace

// In construction order; destroyed the other way round, so that nothing outlives what it uses
// (the cursor backend and the X adapters go before the display, the display last).
struct LinuxPlatform::Services {
    Services(std::unique_ptr<LinuxProcess> process, std::unique_ptr<X11Display> connection)
        : process(std::move(process)),
          cursorGuardian([this](const std::string& line) { reportHost(systemLog, line); }),
          folders(this->process->environment()),
          instanceLock(instanceLockPath(this->process->environment(), folders.home(), currentHostName())),
          userDefaults(folders), preferences(folders), display(std::move(connection)),
          displayClaim(*display, instanceLock,
                       [this](const InstanceClaim& claim) { tellAlreadyRunning(claim); }),
          graphics(qt::makeQtGraphics()), xkbInputSources(*display),
          companion(sessionBusOf(*this->process),
                    [this](const std::string& line) { reportHost(systemLog, line); }),
          inputSources(
              xkbInputSources,
              inputSourceServices(*this->process, folders, shell, systemLog, xkbInputSources, companion),
              [this](const std::string& line) { reportHost(systemLog, line); }),
          inputEvents(*display, [this] { return shell.now(); }),
          statusBar([this](const std::string& line) { reportHost(systemLog, line); }),
          menus([this] { return !shell.hasTerminated(); }), updater(alerts, shell) {
        userDefaults.setProblemReport([this](const std::string& line) { reportHost(systemLog, line); });
        preferences.setProblemReport([this](const std::string& line) { reportHost(systemLog, line); });
    }

    std::unique_ptr<LinuxProcess> process;
    // Told "done" only once everything after it has gone: an orderly end.
    CursorGuardianProcess cursorGuardian;
    LinuxFolders folders;
    LockFileInstanceLock instanceLock;
    LinuxUserDefaults userDefaults;
    LinuxPreferencesStore preferences;
    LinuxSystemLog systemLog;
    std::unique_ptr<X11Display> display;
    qt::QtApplication shell;
    X11InstanceSelection displayClaim; // the display first, then the file lock
    std::unique_ptr<Graphics> graphics;
    X11InputSources xkbInputSources;
    GnomeShellCompanion companion; // owns the program's name on the session bus
    DesktopInputSources inputSources;
    X11InputEvents inputEvents;
    qt::QtStatusBar statusBar;
    qt::QtMenuService menus;
    qt::QtAlerts alerts;
    PackageManagerUpdater updater;
    NoRunningApplications runningApplications;
    LinuxLoginItems loginItems;
    std::unique_ptr<cgs::WindowServerBackend> windowServer;
    std::unique_ptr<qt::QtApplication::Watch> displayWatch;

    // A copy started from the desktop has no terminal to read its line on: the desktop's
    // notification service shows it.
    void tellAlreadyRunning(const InstanceClaim& claim) const {
        if (process->isTerminal(0) || process->isTerminal(1) || process->isTerminal(2))
            return;
        const char* name = "VavedozaveDavi";
        const std::string body =
            claim.holder
                ? ui::withArguments(ui::translated("Notification",
                                                   "It runs on this display (process %1); this copy exits."),
                                    {std::to_string(*claim.holder)})
                : ui::translated("Notification", "It runs on this display; this copy exits.");
        showDesktopNotification(
            ui::withArguments(ui::translated("Notification", "%1 is already running"), {name}), body);
    }
};

LinuxPlatform::LinuxPlatform(std::unique_ptr<Services> services) : services_(std::move(services)) {
    X11Display& connection = *services_->display;
    services_->displayWatch =
        services_->shell.watchReadable(connection.fd(), [&connection] { connection.dispatch(); });
    // Events that replies pulled into the connection's queue never make the socket readable;
    // what is still in the socket does, so the hook reads nothing (it runs on every turn of
    // the loop, four times a second at least).
    services_->shell.setBeforeWaiting([&connection] {
        if (!connection.isLost())
            connection.dispatchQueued();
    });
    connection.setLostHandler([this] {
        services_->shell.setBeforeWaiting({});
        services_->displayWatch.reset();
        reportHost(services_->systemLog, "X display connection lost; terminating");
        services_->shell.terminate();
    });
}

LinuxPlatform::~LinuxPlatform() {
    if (!services_)
        return;
    services_->shell.setBeforeWaiting({});
    services_->display->setLostHandler({});
    services_->displayWatch.reset();
    services_->windowServer.reset();
    // The theme's own cursors, put back by the window server, are made again by a connection
    // the X server keeps, so that every window's cursor stays valid once this process is gone.
    const std::string* displayName = services_->process->variable("DISPLAY");
    if (services_->cursorGuardian.wasStarted() && !services_->display->isLost() && displayName)
        keepThemeCursors(*displayName, [](const std::string&) {});
}

Scheduler& LinuxPlatform::scheduler() {
    return services_->shell;
}
Process& LinuxPlatform::process() {
    return *services_->process;
}
UserDefaults& LinuxPlatform::userDefaults() {
    return services_->userDefaults;
}
PreferencesStore& LinuxPlatform::preferences() {
    return services_->preferences;
}
StandardFolders& LinuxPlatform::folders() {
    return services_->folders;
}
InputSources& LinuxPlatform::inputSources() {
    return services_->inputSources;
}
InputEvents& LinuxPlatform::inputEvents() {
    return services_->inputEvents;
}
SystemLog& LinuxPlatform::systemLog() {
    return services_->systemLog;
}
Graphics& LinuxPlatform::graphics() {
    return *services_->graphics;
}
Application& LinuxPlatform::application() {
    return services_->shell;
}
StatusBar& LinuxPlatform::statusBar() {
    return services_->statusBar;
}
Updater& LinuxPlatform::updater() {
    return services_->updater;
}
RunningApplications& LinuxPlatform::runningApplications() {
    return services_->runningApplications;
}
MenuService& LinuxPlatform::menus() {
    return services_->menus;
}
Alerts& LinuxPlatform::alerts() {
    return services_->alerts;
}
LoginItems& LinuxPlatform::loginItems() {
    return services_->loginItems;
}
InstanceLock& LinuxPlatform::instanceLock() {
    return services_->displayClaim;
}
X11Display& LinuxPlatform::display() {
    return *services_->display;
}
qt::QtApplication& LinuxPlatform::shell() {
    return services_->shell;
}
cgs::WindowServerBackend* LinuxPlatform::windowServer() {
    return services_->windowServer.get();
}

std::unique_ptr<LinuxPlatform> makeLinuxPlatform(std::vector<std::string> arguments, std::string& problem,
                                                 const LinuxPlatform::WindowServerFactory& makeWindowServer) {
    auto process = std::make_unique<LinuxProcess>(std::move(arguments));
    const std::string* displayName = process->variable("DISPLAY");
    if (!displayName || displayName->empty()) {
        problem = ui::translated("CommandLine", "no X display: DISPLAY is not set");
        return nullptr;
    }
    // The X connections (ours and the shell's) are sockets: a write after the server has gone
    // must come back as an error that ends the program through its exit path, not as SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    auto connection = X11Display::open(*displayName);
    if (!connection) {
        problem =
            ui::withArguments(ui::translated("CommandLine", "cannot open the X display %1"), {*displayName});
        return nullptr;
    }
    // The shell's windows belong on the display whose cursors and layouts the program changes.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    auto services = std::make_unique<LinuxPlatform::Services>(std::move(process), std::move(connection));
    if (makeWindowServer)
        services->windowServer = makeWindowServer(*services->display, services->companion);
    // Cursors this process installs outlive it in the X server: a guardian puts them back after
    // a kill or a crash.
    if (auto* x11 = dynamic_cast<X11WindowServer*>(services->windowServer.get())) {
        x11->setBeforeFirstChange([guarded = services.get(), name = *displayName] {
            guarded->cursorGuardian.start(cursorGuardianExecutable(), name, guarded->process->environment());
        });
        // A group switch shows the layout's cursors at once where the group decides the language.
        x11->setSwitchAheadCondition(
            [sources = &services->inputSources] { return sources->isDecidedByKeyboardGroup(); });
    }
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(services)));
}

} // namespace vd
