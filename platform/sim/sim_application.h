#pragma once
// The simulated application shell: the application object, the status bar, the updater and
// the running applications. Each records what it is asked, for tests to read.

#include "platform/application.h"
#include "platform/running_apps.h"
#include "platform/status_item.h"
#include "platform/updater.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vd::sim {

// In virtual time there is no loop to block in: run() calls the did-finish-launching hook and
// returns, and the test then moves the clock. Signals are delivered by deliverSignal().
class SimApplication final : public Application {
  public:
    void setDelegate(ApplicationDelegate* delegate) override;
    void setActivationPolicy(ActivationPolicy policy) override;
    void run() override;
    void terminate() override;
    void watchSignal(int signal, std::function<void()> handler) override;
    // True unless the signal is in `signalsHandledElsewhere`.
    bool hasDefaultSignalAction(int signal) const override {
        return !signalsHandledElsewhere.contains(signal);
    }

    // Runs the handler watched for `signal` as the main loop would. False when the signal is
    // not watched.
    bool deliverSignal(int signal);

    ApplicationDelegate* delegate() const { return delegate_; }
    std::optional<ActivationPolicy> activationPolicy;
    std::vector<int> watchedSignals; // in the order they were first watched
    // Signals that someone else already ignores or catches.
    std::set<int> signalsHandledElsewhere;
    int runCount = 0;
    int terminateRequests = 0;
    bool isRunning = false;
    bool hasTerminated = false;
    // Every call in order: "setDelegate", "setActivationPolicy 1", "watchSignal 15", "run",
    // "terminate".
    std::vector<std::string> events;

  private:
    ApplicationDelegate* delegate_ = nullptr;
    std::map<int, std::function<void()>> handlers_;
};

class SimStatusItem final : public StatusItem {
  public:
    bool hasButton() const override { return button; }
    void setTitle(const std::string& title) override;
    std::string title() const override { return titles.empty() ? std::string() : titles.back(); }
    void setIcon(const std::vector<Image>& representations) override { icons.push_back(representations); }

    bool button = true;
    std::vector<std::string> titles;       // every title set, in order
    std::vector<std::vector<Image>> icons; // every icon set, in order
};

class SimStatusBar final : public StatusBar {
  public:
    std::shared_ptr<StatusItem> makeStatusItem() override;

    // What items are made with; a test may clear `button` before the item is made.
    bool itemsHaveButton = true;
    std::vector<std::shared_ptr<SimStatusItem>> items;
};

class SimUpdater final : public Updater {
  public:
    void startUpdater() override { ++startCount; }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    void checkForUpdates() override { ++userChecks; }

    bool automaticChecks = true;
    int startCount = 0;
    int backgroundChecks = 0;
    int userChecks = 0;
};

class SimRunningApplications final : public RunningApplications {
  public:
    // Adds a running instance named `name` of the application `bundleIdentifier`.
    void add(const std::string& bundleIdentifier, const std::string& name);
    std::vector<std::shared_ptr<RunningApplication>>
    runningApplications(const std::string& bundleIdentifier) override;

    std::vector<std::string> lookups; // bundle identifiers asked for, in order
    std::vector<std::string> hidden;  // names of the instances hidden, in order

  private:
    std::map<std::string, std::vector<std::shared_ptr<RunningApplication>>> running_;
};

} // namespace vd::sim
