#pragma once
// A simulated desktop for a whole run of the program in real time: the simulated services
// (keyboard layouts, window server, settings in memory, status bar, updater) with the host's
// clock and event loop, process and system log. Layout switches come from a script of timed
// steps, so that a run can be steered from outside the process.

#include "platform/platform.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_services.h"
#include "platform/sim/sim_window_server.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd::sim {

// One timed step of a script: "<seconds> switch <layout>" (a user's switch, with the
// change notification), "<seconds> switch-quiet <layout>" (a switch without notification,
// which only polling notices) or "<seconds> quit" (an orderly termination).
struct SimScriptStep {
    enum class Action { Switch, SwitchQuietly, Quit };
    double at = 0; // seconds after the loop starts
    Action action = Action::Quit;
    std::string sourceID; // the layout, for the two switches
    std::size_t lineNumber = 0;
};

struct SimScript {
    static constexpr std::size_t kMaxFileBytes = 64u << 10;
    static constexpr double kMaxStepSeconds = 86400;

    std::vector<SimScriptStep> steps;  // in file order
    std::vector<std::string> problems; // one line per line skipped, or per file not read

    // Blank lines and lines starting with "#" are ignored; any other line that is not a
    // valid step is skipped with a problem naming its number.
    static SimScript parse(const std::string& text);
    static SimScript load(const std::filesystem::path& path);
};

// The simulated desktop's system log: one line per message on standard error ("[info] ...",
// "[debug] ...", "[error] ..."), so that a run can be followed from its console.
class ConsoleSystemLog final : public SystemLog {
  public:
    void write(SystemLogType type, const std::string& message) override;
};

class SimDesktopPlatform final : public Platform {
  public:
    // The layouts of the simulated keyboard, the first one current.
    struct Layout {
        std::string sourceID;
        std::string name;
        std::string language;
    };
    static const std::vector<Layout>& defaultLayouts(); // xkb:us, xkb:ru, xkb:de

    // `loop`'s scheduler and application serve time and the run; settings and files live
    // under `root`. Every reference must outlive this object.
    SimDesktopPlatform(Scheduler& scheduler, Application& application, Process& process, SystemLog& systemLog,
                       const std::filesystem::path& root);

    Scheduler& scheduler() override { return scheduler_; }
    Process& process() override { return process_; }
    SimUserDefaults& userDefaults() override { return defaults_; }
    SimPreferencesStore& preferences() override { return preferences_; }
    SimFolders& folders() override { return folders_; }
    SimInputSources& inputSources() override { return inputSources_; }
    SimInputEvents& inputEvents() override { return inputEvents_; }
    SystemLog& systemLog() override { return systemLog_; }
    Graphics& graphics() override { return *graphics_; }
    Application& application() override { return application_; }
    SimStatusBar& statusBar() override { return statusBar_; }
    SimUpdater& updater() override { return updater_; }
    SimRunningApplications& runningApplications() override { return runningApplications_; }
    SimWindowServer& windowServer() { return *windowServer_; }

    // Reports every problem of `script`, then schedules its steps, timed from now. `report`
    // receives one line per problem (level: warning) and per step taken (level: info).
    using Reporter = std::function<void(bool isProblem, const std::string& line)>;
    void play(const SimScript& script, Reporter report);

  private:
    void perform(const SimScriptStep& step, const Reporter& report);

    Scheduler& scheduler_;
    Application& application_;
    Process& process_;
    SystemLog& systemLog_;
    SimUserDefaults defaults_;
    SimPreferencesStore preferences_;
    SimFolders folders_;
    SimInputSources inputSources_;
    SimInputEvents inputEvents_;
    std::unique_ptr<Graphics> graphics_;
    SimStatusBar statusBar_;
    SimUpdater updater_;
    SimRunningApplications runningApplications_;
    std::unique_ptr<SimWindowServer> windowServer_;
};

} // namespace vd::sim
