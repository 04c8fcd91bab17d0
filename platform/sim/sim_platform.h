#pragma once
// The simulated platform: every service in memory, time virtual, all of it steerable.

#include "platform/platform.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_menu.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_services.h"

#include <memory>

namespace vd::sim {

// The simulated drawing service (a small deterministic rasteriser; PNG through the host's
// codec, which is deterministic too).
std::unique_ptr<Graphics> makeSimGraphics();

class SimPlatform final : public Platform {
  public:
    SimPlatform();
    // The simulated services with another drawing service (tools that draw for real).
    explicit SimPlatform(std::unique_ptr<Graphics> graphics);

    SimScheduler& scheduler() override { return scheduler_; }
    SimProcess& process() override { return process_; }
    SimUserDefaults& userDefaults() override { return defaults_; }
    SimPreferencesStore& preferences() override { return preferences_; }
    SimFolders& folders() override { return folders_; }
    SimInputSources& inputSources() override { return inputSources_; }
    SimInputEvents& inputEvents() override { return inputEvents_; }
    SimSystemLog& systemLog() override { return systemLog_; }
    Graphics& graphics() override { return *graphics_; }
    // Another drawing service from now on (a test that watches the drawing); returns the old one.
    std::unique_ptr<Graphics> replaceGraphics(std::unique_ptr<Graphics> graphics) {
        graphics_.swap(graphics);
        return graphics;
    }
    SimApplication& application() override { return application_; }
    SimStatusBar& statusBar() override { return statusBar_; }
    SimUpdater& updater() override { return updater_; }
    SimRunningApplications& runningApplications() override { return runningApplications_; }
    SimMenuService& menus() override { return menus_; }
    SimAlerts& alerts() override { return alerts_; }
    SimLoginItems& loginItems() override { return loginItems_; }

  private:
    SimScheduler scheduler_;
    SimProcess process_;
    SimUserDefaults defaults_;
    SimPreferencesStore preferences_;
    SimFolders folders_;
    SimInputSources inputSources_;
    SimInputEvents inputEvents_;
    SimSystemLog systemLog_;
    std::unique_ptr<Graphics> graphics_;
    SimApplication application_;
    SimStatusBar statusBar_;
    SimUpdater updater_;
    SimRunningApplications runningApplications_;
    SimMenuService menus_;
    SimAlerts alerts_;
    SimLoginItems loginItems_;
};

} // namespace vd::sim
