#pragma once
// The service table: every host service the program uses, reached through one object that
// is chosen once at start (the Linux host, or the simulation when asked for).

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/graphics.h"
#include "platform/input_events.h"
#include "platform/input_sources.h"
#include "platform/instance_lock.h"
#include "platform/login_item.h"
#include "platform/menu.h"
#include "platform/process.h"
#include "platform/running_apps.h"
#include "platform/scheduler.h"
#include "platform/status_item.h"
#include "platform/system_log.h"
#include "platform/updater.h"
#include "platform/user_defaults.h"

#include <functional>

namespace vd {

class Platform {
  public:
    virtual ~Platform() = default;

    virtual Scheduler& scheduler() = 0;
    virtual Process& process() = 0;
    virtual UserDefaults& userDefaults() = 0;
    virtual PreferencesStore& preferences() = 0;
    virtual StandardFolders& folders() = 0;
    virtual InputSources& inputSources() = 0;
    virtual InputEvents& inputEvents() = 0;
    virtual SystemLog& systemLog() = 0;
    virtual Graphics& graphics() = 0;
    virtual Application& application() = 0;
    virtual StatusBar& statusBar() = 0;
    virtual Updater& updater() = 0;
    virtual RunningApplications& runningApplications() = 0;
    // The status item's menus, modal alerts and the launch-at-login mechanism. A host that
    // has none keeps these defaults: menus are dropped, alerts dismissed at once, and no
    // executable is known to start at login.
    virtual MenuService& menus() {
        static NoMenuService none;
        return none;
    }
    virtual Alerts& alerts() {
        static NoAlerts none;
        return none;
    }
    virtual LoginItems& loginItems() {
        static NoLoginItems none;
        return none;
    }
    // The lock that keeps a second copy from running beside this one; a host where copies
    // cannot meet keeps the default, which always grants it.
    virtual InstanceLock& instanceLock() {
        static NoInstanceLock none;
        return none;
    }

    // The desktop's cursor theme or size changed, and the window server's cursors are now the
    // new theme's: the host calls cursorThemeChanged(), which tells the observer set here (on
    // the main thread, possibly from inside the host's event handling).
    void setCursorThemeObserver(std::function<void()> observer) {
        cursorThemeObserver_ = std::move(observer);
    }
    void cursorThemeChanged() {
        if (cursorThemeObserver_)
            cursorThemeObserver_();
    }

    // The platform in use. Installing replaces it; the caller keeps ownership and must keep
    // it alive while it is installed. Using it before one is installed ends the process
    // with a message.
    static Platform& current();
    static bool isInstalled();
    static void install(Platform* platform);

  private:
    std::function<void()> cursorThemeObserver_;
};

} // namespace vd
