/*
 * Fake shell objects that record each call for tests. SimApplication logs every call to events and
 * runs delegate hooks at once: run calls applicationDidFinishLaunching unless the application has
 * terminated, and terminate calls applicationWillTerminate only once. Handlers are stored by
 * signal number and fired by deliverSignal. Running-application instances share the registry's
 * `hidden` list, so hiding one records its name there.
 */
#include "platform/sim/sim_application.h"

#include <algorithm>

namespace vd::sim {

void SimApplication::setDelegate(ApplicationDelegate* delegate) {
    events.push_back("setDelegate");
    delegate_ = delegate;
}

void SimApplication::setActivationPolicy(ActivationPolicy policy) {
    events.push_back("setActivationPolicy " + std::to_string(static_cast<int>(policy)));
    activationPolicy = policy;
}

void SimApplication::run() {
    events.push_back("run");
    ++runCount;
    // After termination, run is still counted and logged but does not launch again.
    if (hasTerminated)
        return;
    isRunning = true;
    if (delegate_)
        delegate_->applicationDidFinishLaunching();
}

void SimApplication::terminate() {
    events.push_back("terminate");
    ++terminateRequests;
    // Repeated requests are counted, but the delegate hears of termination only once.
    if (hasTerminated)
        return;
    hasTerminated = true;
    if (delegate_)
        delegate_->applicationWillTerminate();
    isRunning = false;
}

void SimApplication::watchSignal(int signal, std::function<void()> handler) {
    events.push_back("watchSignal " + std::to_string(signal));
    // watchedSignals keeps first-watch order without duplicates; watching again only replaces the
    // handler.
    if (std::find(watchedSignals.begin(), watchedSignals.end(), signal) == watchedSignals.end())
        watchedSignals.push_back(signal);
    handlers_[signal] = std::move(handler);
}

bool SimApplication::deliverSignal(int signal) {
    const auto it = handlers_.find(signal);
    if (it == handlers_.end() || !it->second)
        return false;
    // The copy keeps the running function alive if it calls watchSignal and so replaces its own
    // map entry.
    auto handler = it->second; // the handler may replace itself
    handler();
    return true;
}

void SimStatusItem::setTitle(const std::string& title) {
    // An item made without a button records no titles, so title() stays empty.
    if (button)
        titles.push_back(title);
}

std::shared_ptr<StatusItem> SimStatusBar::makeStatusItem() {
    auto item = std::make_shared<SimStatusItem>();
    item->button = itemsHaveButton;
    items.push_back(item);
    return item;
}

namespace {

class SimRunningApplication final : public RunningApplication {
  public:
    SimRunningApplication(std::string name, std::vector<std::string>& hidden)
        : name_(std::move(name)), hidden_(hidden) {}
    void hide() override { hidden_.push_back(name_); }

  private:
    std::string name_;
    // Refers to the registry's `hidden` vector, so an instance must not outlive the
    // SimRunningApplications that made it.
    std::vector<std::string>& hidden_;
};

} // namespace

void SimRunningApplications::add(const std::string& bundleIdentifier, const std::string& name) {
    running_[bundleIdentifier].push_back(std::make_shared<SimRunningApplication>(name, hidden));
}

std::vector<std::shared_ptr<RunningApplication>>
SimRunningApplications::runningApplications(const std::string& bundleIdentifier) {
    lookups.push_back(bundleIdentifier);
    const auto it = running_.find(bundleIdentifier);
    // Returns copies of the shared pointers in the order they were added; an unknown identifier
    // gives an empty list.
    return it == running_.end() ? std::vector<std::shared_ptr<RunningApplication>>{} : it->second;
}

} // namespace vd::sim
