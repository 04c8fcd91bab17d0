/*
 * Holds the tray application's construction and teardown plus small helpers for reading the window
 * server's cursor fingerprint and seed, the scheduler's clock and timer cancellation. Scheduled
 * work is wrapped by whileAlive, which checks a weak reference to liveness_. The destructor resets
 * liveness_ first, so any such task that still fires does nothing, and then cancels the four
 * timers and the stabilization re-applies.
 */
#include "app/badgepoint_tray_app.h"

#include "capes/cursor_cape_store.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace vd {

namespace {

// "1", "true" or "yes" in any letter case.
bool watchdogRequested(const Process& process) {
    const std::string* value = process.variable("BADGEPOINT_ENABLE_SEED_WATCHDOG");
    if (!value)
        return false;
    // Lower-cased through unsigned char, since std::tolower on a negative char is undefined; so
    // "TRUE" or "Yes" also turn the watchdog on, while "on" or "2" do not.
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "yes";
}

} // namespace

// watchdogSuppressedUntil_ starts at minus infinity, so no time from now() can fall before it and
// no cooldown holds before the first watchdog re-apply.
BadgepointTrayApp::BadgepointTrayApp(CGSRuntime& runtime, CursorCapeStore* capeStore)
    : detector_(Platform::current().inputSources()), keyboardLayouts_(Platform::current().inputSources()),
      preferences_(Platform::current().userDefaults()), runtime_(runtime),
      watchdogSuppressedUntil_(-std::numeric_limits<double>::infinity()),
      enableCursorSeedWatchdog_(watchdogRequested(Platform::current().process())),
      platform_(Platform::current()), capeStore_(capeStore) {}

BadgepointTrayApp::~BadgepointTrayApp() {
    // Timers and delayed work hold this object weakly; dropping them here only tidies the
    // scheduler.
    liveness_.reset();
    cancelTimer(inputSourcePollTimer_);
    cancelTimer(primaryLayoutReturnTimer_);
    cancelTimer(cursorSeedWatchdogTimer_);
    cancelTimer(drawingAheadTimer_);
    cancelStabilizationReapplies();
}

std::optional<std::string> BadgepointTrayApp::currentFingerprint() const {
    const auto connection = runtime_.mainConnectionID();
    if (!connection)
        return std::nullopt;
    return runtime_.currentCursorFingerprint(*connection);
}

std::optional<std::int32_t> BadgepointTrayApp::currentCursorSeed() const {
    if (!runtime_.currentCursorSeedFn)
        return std::nullopt;
    return runtime_.currentCursorSeedFn();
}

double BadgepointTrayApp::now() const {
    return platform_.scheduler().now();
}

std::function<void()> BadgepointTrayApp::whileAlive(std::function<void()> body) const {
    // The lambda keeps only a weak_ptr, so it does not keep liveness_ alive; once the destructor
    // has reset it, expired() is true and body is skipped.
    return [alive = std::weak_ptr<int>(liveness_), body = std::move(body)] {
        if (!alive.expired())
            body();
    };
}

void BadgepointTrayApp::cancelTimer(std::optional<Scheduler::TaskId>& timer) {
    if (timer)
        platform_.scheduler().cancel(*timer);
    // Cleared even when nothing was scheduled, so the optional always reads as "no task pending"
    // afterwards.
    timer.reset();
}

} // namespace vd
