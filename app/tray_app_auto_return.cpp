// Returning the keyboard to the primary layout after it has been idle for the chosen delay,
// and the menu actions that choose the primary layout.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "app/log_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vd {

namespace {

// This is the lower limit, in seconds, for the auto-return timer's wait. A computed wait of zero
// or less still schedules a short timer.
constexpr double kMinimumReturnWait = 0.05;
// This is how many seconds after a selection request the detected source is checked.
constexpr double kConfirmationDelay = 0.6;

// The idle time as the log shows it: seconds with two decimals, or "unlimited" when no key
// or modifier event was ever measured.
std::string idleText(double seconds) {
    // An exact comparison works because keyboardIdleSeconds returns this exact value only when
    // neither event type gave a usable reading.
    if (seconds == std::numeric_limits<double>::max())
        return "unlimited";
    return log_text::twoDecimals(seconds) + "s";
}

} // namespace

// Returns the smallest finite, non-negative reading from key-down and modifier events. For
// example, key-down 12.0 and flags 3.5 give 3.5. Key-down infinite and flags 3.5 also give 3.5.
// With no usable reading, the result is max, meaning idle without limit.
double BadgepointTrayApp::keyboardIdleSeconds() const {
    const InputEvents& events = platform_.inputEvents();
    double idle = std::numeric_limits<double>::max();
    bool known = false;
    for (const auto type : {InputEventType::KeyDown, InputEventType::FlagsChanged}) {
        const double seconds = events.secondsSinceLastEvent(type);
        if (std::isfinite(seconds) && seconds >= 0) {
            idle = known ? std::min(idle, seconds) : seconds;
            known = true;
        }
    }
    return idle;
}

// The timer is always cancelled. Clearing the idle window as well means the next scheduling call
// starts a new window from the current time.
void BadgepointTrayApp::cancelPrimaryLayoutReturnTimer(bool clearIdleWindow) {
    cancelTimer(primaryLayoutReturnTimer_);
    if (clearIdleWindow) {
        primaryLayoutReturnWindowStartedAt_.reset();
        primaryLayoutReturnSourceID_.reset();
    }
}

void BadgepointTrayApp::schedulePrimaryLayoutReturnIfNeeded(const std::string& currentSourceID,
                                                            const std::string& trigger) {
    // While an auto-return selection awaits confirmation, no new timer is set. The confirmation
    // path schedules again itself if the switch is not observed.
    if (pendingAutoReturnTargetSourceID_) {
        AppLog::debug("Primary layout auto-return scheduling skipped: selection already pending");
        return;
    }
    const auto primary = preferences_.primaryInputSourceID();
    if (!primary) {
        cancelPrimaryLayoutReturnTimer(true);
        return;
    }
    const std::int64_t delay = preferences_.primaryInputSourceReturnDelaySeconds();
    if (delay == 0) {
        cancelPrimaryLayoutReturnTimer(true);
        return;
    }
    if (!keyboardLayouts_.sourceExists(*primary)) {
        cancelPrimaryLayoutReturnTimer(true);
        AppLog::warn("Primary layout auto-return skipped: saved source unavailable " + *primary);
        return;
    }
    if (currentSourceID == *primary) {
        cancelPrimaryLayoutReturnTimer(true);
        AppLog::debug("Primary layout auto-return not needed: already on primary source");
        return;
    }

    // The window restarts only when there is none yet or the source has changed since it started.
    // Repeated triggers on the same source keep the original start, so they do not push the return
    // further out.
    if (!primaryLayoutReturnWindowStartedAt_ || primaryLayoutReturnSourceID_ != currentSourceID) {
        primaryLayoutReturnWindowStartedAt_ = now();
        primaryLayoutReturnSourceID_ = currentSourceID;
    }
    const double windowStart = *primaryLayoutReturnWindowStartedAt_;
    cancelTimer(primaryLayoutReturnTimer_);

    const double delaySeconds = static_cast<double>(delay);
    const double idleRemaining = delaySeconds - keyboardIdleSeconds();
    const double windowRemaining = delaySeconds - (now() - windowStart);
    // Both the idle time and the window must reach the delay. Example: delay 30 s, last key 10 s
    // ago, window started 25 s ago. That gives idleRemaining 20 and windowRemaining 5, so the wait
    // is 20. When both are already spent, the wait is 0.05.
    const double wait = std::max({idleRemaining, windowRemaining, kMinimumReturnWait});

    primaryLayoutReturnTimer_ =
        platform_.scheduler().scheduleOnce(wait, whileAlive([this, target = *primary, windowStart] {
                                               performPrimaryLayoutReturn(target, windowStart);
                                           }));

    // keyboardIdleSeconds is read a second time here, so the logged idle time can differ slightly
    // from the one used to compute `wait`.
    AppLog::info("Primary layout auto-return scheduled trigger=" + trigger +
                 " delay=" + std::to_string(delay) + "s wait=" + log_text::twoDecimals(wait) +
                 "s keyboardIdle=" + idleText(keyboardIdleSeconds()) + " target=" + *primary +
                 " current=" + currentSourceID);
}

void BadgepointTrayApp::performPrimaryLayoutReturn(const std::string& expectedPrimarySourceID,
                                                   double windowStartedAt) {
    cancelTimer(primaryLayoutReturnTimer_);

    // Both conditions are checked again when the timer fires, because keys may have been pressed
    // since it was scheduled. If either is not yet met, the return is scheduled again from the
    // source detected now. That keeps the window when the source has not changed.
    const double delay = static_cast<double>(preferences_.primaryInputSourceReturnDelaySeconds());
    const double idleRemaining = delay - keyboardIdleSeconds();
    const double windowRemaining = delay - (now() - windowStartedAt);
    if (idleRemaining > 0 || windowRemaining > 0) {
        AppLog::info("Primary layout auto-return postponed: keyboard idle delay not satisfied");
        schedulePrimaryLayoutReturnIfNeeded(detector_.detect().language.sourceID, "primary-layout-idle-wait");
        return;
    }

    const auto primary = preferences_.primaryInputSourceID();
    // The primary was cleared or changed after this timer was scheduled, so returning to the old
    // target would be wrong.
    if (!primary || *primary != expectedPrimarySourceID) {
        cancelPrimaryLayoutReturnTimer(true);
        AppLog::info("Primary layout auto-return cancelled: primary changed");
        return;
    }
    if (preferences_.primaryInputSourceReturnDelaySeconds() == 0) {
        cancelPrimaryLayoutReturnTimer(true);
        AppLog::info("Primary layout auto-return cancelled: timer disabled");
        return;
    }

    const std::string currentSourceID = detector_.detect().language.sourceID;
    if (currentSourceID == expectedPrimarySourceID) {
        cancelPrimaryLayoutReturnTimer(true);
        AppLog::debug("Primary layout auto-return skipped: already primary");
        return;
    }

    // Cancelling here also clears the idle window before the switch is requested.
    cancelPrimaryLayoutReturnTimer(true);
    // Set before the request, so that the refresh its notification causes already finds it.
    pendingAutoReturnTargetSourceID_ = expectedPrimarySourceID;
    // If the request fails, the pending target is cleared so that later scheduling calls are not
    // skipped forever.
    const bool selected = keyboardLayouts_.selectSource(expectedPrimarySourceID);
    if (selected)
        confirmAutoReturnSelection(expectedPrimarySourceID);
    else
        pendingAutoReturnTargetSourceID_.reset();

    AppLog::info("Primary layout auto-return fired target=" + expectedPrimarySourceID +
                 " from=" + currentSourceID + " selected=" + log_text::boolean(selected));
}

// After kConfirmationDelay, this callback does nothing if the pending target was cleared or
// replaced in the meantime. Otherwise, if the detected source is not the target, it clears the
// pending target and schedules again from the actual source. If the source does match, it
// refreshes the state and cursor itself, since no notification may have done so.
void BadgepointTrayApp::confirmAutoReturnSelection(const std::string& expectedPrimarySourceID) {
    platform_.scheduler().scheduleOnce(
        kConfirmationDelay, whileAlive([this, expectedPrimarySourceID] {
            if (!pendingAutoReturnTargetSourceID_ ||
                *pendingAutoReturnTargetSourceID_ != expectedPrimarySourceID)
                return;
            const std::string actual = detector_.detect().language.sourceID;
            if (actual != expectedPrimarySourceID) {
                pendingAutoReturnTargetSourceID_.reset();
                AppLog::warn("Primary layout auto-return not observed after selection target=" +
                             expectedPrimarySourceID + " actual=" + actual);
                schedulePrimaryLayoutReturnIfNeeded(detector_.detect().language.sourceID,
                                                    "auto-return-not-observed");
                return;
            }
            AppLog::info("Primary layout auto-return confirmed without notification target=" +
                         expectedPrimarySourceID);
            refreshStateAndApplyCursor(false, "auto-return-confirmation");
        }));
}

void BadgepointTrayApp::setCurrentInputSourceAsPrimary() {
    // Returns nothing when the current source cannot be turned into a choice. In that case no
    // preference is changed.
    const auto current = keyboardLayouts_.choice(platform_.inputSources().copyCurrentKeyboardInputSource());
    if (!current) {
        AppLog::warn("Primary layout selection skipped: current source unavailable");
        return;
    }
    preferences_.setPrimaryInputSourceID(current->sourceID);
    rebuildPrimaryLayoutAndAutoReturnMenus();
    AppLog::info("Primary layout set to current source: " + current->sourceID);
    // The current source is now the primary, so this call usually ends in the already-on-primary
    // branch, which cancels any pending return and clears the window.
    schedulePrimaryLayoutReturnIfNeeded(current->sourceID, "primary-current-selection");
}

void BadgepointTrayApp::selectPrimaryInputSource(const std::optional<std::string>& sourceID) {
    // An entry without a source ID changes nothing.
    if (!sourceID)
        return;
    preferences_.setPrimaryInputSourceID(*sourceID);
    rebuildPrimaryLayoutAndAutoReturnMenus();
    AppLog::info("Primary layout selected from menu: " + *sourceID);
    // Scheduling starts from the detected current source, which may differ from the newly chosen
    // primary.
    schedulePrimaryLayoutReturnIfNeeded(detector_.detect().language.sourceID, "primary-layout-selection");
}

void BadgepointTrayApp::clearPrimaryInputSource() {
    preferences_.setPrimaryInputSourceID(std::nullopt);
    cancelPrimaryLayoutReturnTimer(true);
    // Clearing the pending target makes any confirmation callback still waiting return without
    // acting.
    pendingAutoReturnTargetSourceID_.reset();
    rebuildPrimaryLayoutAndAutoReturnMenus();
}

} // namespace vd
