// Self-healing: stabilisation re-applies after an apply that did not show, and the cursor-seed
// watchdog that re-applies when something else put a cursor back, and following a change of the
// desktop's cursor theme.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "app/log_text.h"
#include "capes/cursor_cape_store.h"

namespace vd {

namespace {

// Attempts run from 1 to 3. Each delay counts from the previous attempt, so attempt 3 runs about
// 0.45 + 1.0 + 1.8 = 3.25 s after the apply.
constexpr int kMaxStabilizationAttempts = 3;

// The default branch covers attempt 3 and above.
double stabilizationDelay(int attempt) {
    switch (attempt) {
    case 1:
        return 0.45;
    case 2:
        return 1.0;
    default:
        return 1.8;
    }
}

} // namespace

// Attempt 4 returns at once and ends the chain. Each task ID is kept so
// cancelStabilizationReapplies can drop it. IDs of tasks that already ran stay in the list until
// the next cancel.
void BadgepointTrayApp::scheduleStabilizationReapply(const InputLanguage& expectedLanguage, int attempt) {
    if (attempt > kMaxStabilizationAttempts)
        return;
    const auto task = platform_.scheduler().scheduleOnce(
        stabilizationDelay(attempt), whileAlive([this, expectedLanguage, attempt] {
            // The task gives up if the language has changed since it was scheduled.
            if (!lastLanguageCode_ || *lastLanguageCode_ != expectedLanguage.code)
                return;
            // It prefers lastLanguage_, the fuller record of the last refresh, and checks again
            // that its code still matches.
            const InputLanguage language = lastLanguage_ ? *lastLanguage_ : expectedLanguage;
            if (language.code != expectedLanguage.code)
                return;
            const CursorStyle style = preferences_.style(language);
            const auto styleMarker = marker(style, language);
            // If the style was switched to system in the meantime, there is nothing to re-apply.
            if (!styleMarker)
                return;
            if (!runtime_.mainConnectionID() || !cursorController_)
                return;

            const auto before = currentFingerprint();
            const bool result =
                cursorController_->apply(styleMarker, language.code, std::string(rawValue(style)));
            const auto after = currentFingerprint();
            const bool hashChanged = before && after && *before != *after;

            AppLog::info("Stabilization reapply attempt=" + std::to_string(attempt) +
                         " language=" + language.code + " result=" + log_text::boolean(result) +
                         " hashChanged=" + log_text::boolean(hashChanged));

            // The next attempt follows only a success that left the fingerprint unchanged or
            // unreadable.
            if (result && !hashChanged)
                scheduleStabilizationReapply(language, attempt + 1);
        }));
    stabilizationReapplyWorkItems_.push_back(task);
}

void BadgepointTrayApp::cancelStabilizationReapplies() {
    // Cancels every stored task, including ones already run, and then empties the list.
    for (const auto task : stabilizationReapplyWorkItems_)
        platform_.scheduler().cancel(task);
    stabilizationReapplyWorkItems_.clear();
}

void BadgepointTrayApp::startCursorSeedWatchdog() {
    AppLog::info("Cursor seed watchdog started: interval=0.20s");
    // Any earlier watchdog timer is replaced, so only one 0.2 s tick runs.
    cancelTimer(cursorSeedWatchdogTimer_);
    cursorSeedWatchdogTimer_ =
        platform_.scheduler().scheduleRepeating(0.2, whileAlive([this] { handleCursorSeedWatchdogTick(); }));
}

void BadgepointTrayApp::handleCursorSeedWatchdogTick() {
    // The flag is set around the re-apply below, so a tick arriving during that apply returns at
    // once.
    if (isWatchdogReapplyInProgress_)
        return;
    const auto seed = currentCursorSeed();
    if (!seed)
        return;

    // In these cases the seed is only recorded: there is no baseline, the suppression window is
    // open, there is no consistent last language, or the style is system. Later comparisons then
    // start from the current seed.
    const bool recordOnly = !lastObservedCursorSeed_ || now() < watchdogSuppressedUntil_ || !lastLanguage_ ||
                            !lastLanguageCode_ || *lastLanguageCode_ != lastLanguage_->code ||
                            preferences_.style(*lastLanguage_) == CursorStyle::system;
    if (recordOnly) {
        lastObservedCursorSeed_ = seed;
        return;
    }
    // An unchanged seed means nothing has put another cursor in place since the baseline.
    if (*seed == *lastObservedCursorSeed_)
        return;

    AppLog::info("Cursor seed watchdog detected seed change old=" + std::to_string(*lastObservedCursorSeed_) +
                 " new=" + std::to_string(*seed) + "; reapplying");

    isWatchdogReapplyInProgress_ = true;
    // This path bypasses refreshStateAndApplyCursor and its 1 s suppression. The cooldown, set
    // before applyCursor, makes the following ticks record only.
    watchdogSuppressedUntil_ = now() + watchdogReapplyCooldown;
    const InputLanguage language = *lastLanguage_;
    applyCursor(language);
    isWatchdogReapplyInProgress_ = false;

    // The seed after the re-apply becomes the new baseline.
    lastObservedCursorSeed_ = currentCursorSeed();
}

void BadgepointTrayApp::onCursorThemeChanged() {
    // Not from inside the host's event handling: the capture below talks to the window server.
    if (isCursorThemeFollowPending_)
        return;
    // The flag lets a burst of theme notifications schedule a single follow until that follow
    // runs.
    isCursorThemeFollowPending_ = true;
    // A delay of 0 runs the follow on a later scheduler turn, outside the notification that
    // triggered it.
    platform_.scheduler().scheduleOnce(0, whileAlive([this] {
                                           isCursorThemeFollowPending_ = false;
                                           followCursorTheme();
                                       }));
}

void BadgepointTrayApp::followCursorTheme() {
    if (!cursorController_)
        return;
    AppLog::info("Desktop cursor theme changed; capturing the baseline again");
    cancelStabilizationReapplies();
    // The old controller's delayed passes end with it; the new one captures the new theme's cursors.
    cursorController_.reset();
    cursorController_ = std::make_unique<SystemCursorController>(
        runtime_, capeStore_ ? *capeStore_ : CursorCapeStore::shared());
    // Decorations cached for the old theme and size are of no use any more.
    cursorController_->invalidateCapeCache();
    // Forced, because a theme change leaves the language code and source unchanged.
    refreshStateAndApplyCursor(true, "cursor-theme-change");
}

} // namespace vd
