#pragma once
// The Linux desktop as the program's platform: the Qt shell (application, main loop, timers,
// signals, tray icon, menus, dialogs, drawing), the process, folders, settings files and
// syslog, and the X server (keyboard layouts, key and pointer history, and the window
// server's cursors through the backend given at construction). The X connection's descriptor
// is watched by the Qt loop, which also dispatches what the connection has already queued
// before each wait.
//
// Qt is put on its X11 plugin (xcb) on the same display, so that the tray icon and the dialog
// appear where the cursors are changed.

#include "platform/cgs/window_server_backend.h"
#include "platform/platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class GnomeShellCompanion;
class X11Display;

namespace qt {
class QtApplication;
}

class LinuxPlatform final : public Platform {
  public:
    // Makes the window server's cursor backend over the display or the GNOME Shell companion
    // (which installs itself as the window-server library's backend); nothing when the host has
    // none to offer.
    using WindowServerFactory = std::function<std::unique_ptr<cgs::WindowServerBackend>(
        X11Display& display, GnomeShellCompanion& companion)>;

    ~LinuxPlatform() override;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Scheduler& scheduler() override;
    Process& process() override;
    UserDefaults& userDefaults() override;
    PreferencesStore& preferences() override;
    StandardFolders& folders() override;
    InputSources& inputSources() override;
    InputEvents& inputEvents() override;
    SystemLog& systemLog() override;
    Graphics& graphics() override;
    Application& application() override;
    StatusBar& statusBar() override;
    Updater& updater() override;
    RunningApplications& runningApplications() override;
    MenuService& menus() override;
    Alerts& alerts() override;
    LoginItems& loginItems() override;
    // One copy per X display and user (see linux_instance_lock.h).
    InstanceLock& instanceLock() override;

    X11Display& display();
    qt::QtApplication& shell();
    // The cursor backend in use; null when none was given.
    cgs::WindowServerBackend* windowServer();

  private:
    struct Services;
    explicit LinuxPlatform(std::unique_ptr<Services> services);
    friend std::unique_ptr<LinuxPlatform> makeLinuxPlatform(std::vector<std::string>, std::string&,
                                                            const WindowServerFactory&);

    std::unique_ptr<Services> services_;
};

// The Linux desktop for this process: `arguments` is the command line (the program first).
// Nothing, with the reason in `problem`, when there is no X display to use (DISPLAY unset or
// empty, or the display cannot be opened); Qt is not started then.
std::unique_ptr<LinuxPlatform>
makeLinuxPlatform(std::vector<std::string> arguments, std::string& problem,
                  const LinuxPlatform::WindowServerFactory& makeWindowServer = {});

} // namespace vd
