// Launch and termination of the tray application, and the two watchers of the input source:
// the change notification and the polling fallback.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "app/log_text.h"
#include "capes/cursor_cape_store.h"

namespace vd {

void BadgepointTrayApp::applicationDidFinishLaunching() {
    // Recovering an earlier session runs before the override is activated, so a new override is
    // never set over state left behind by a previous run.
    accessibilityAppearanceController_.recoverPreviousSessionIfNeeded();
    const bool overrideActive = accessibilityAppearanceController_.activateSystemCursorAppearanceIfNeeded();
    AppLog::info(std::string("Accessibility cursor override active=") + log_text::boolean(overrideActive));

    // Without a main connection ID only the hard reset is skipped; launch goes on and the
    // controller is still made.
    if (const auto connection = runtime_.mainConnectionID()) {
        const bool reset = runtime_.hardResetSystemCursors(*connection, maxTrackedCursorID);
        AppLog::info(std::string("Startup hard reset before controller init: ") + log_text::boolean(reset));
    } else {
        AppLog::warn("Startup hard reset skipped: missing main connection ID");
    }

    // Uses the injected store when one is set and the shared store otherwise. followCursorTheme
    // makes the same choice when it rebuilds the controller, so both controllers read from the
    // same store.
    CursorCapeStore& capeStore = capeStore_ ? *capeStore_ : CursorCapeStore::shared();
    // The controller is made only after the hard reset above, so it starts from the reset cursors.
    cursorController_ = std::make_unique<SystemCursorController>(runtime_, capeStore);

    AppLog::info("VavedozaveDavi launch. logFile=" + AppLog::fileURL().string() +
                 " verbose=" + log_text::boolean(AppLog::verboseEnabled()) +
                 " runtimeAvailable=" + log_text::boolean(cursorController_->isRuntimeAvailable()) +
                 " verified=" + log_text::boolean(cursorController_->isVerifiedFunctional()));

    Updater& updater = platform_.updater();
    updater.startUpdater();
    // updaterController_ does not own the updater and is set only after startUpdater. The
    // check-for-updates menu command tests it for null, because a menu choice could in principle
    // arrive before it is set.
    updaterController_ = &updater;
    AppLog::info("Sparkle updater initialized");
    if (updaterController_->automaticallyChecksForUpdates()) {
        updaterController_->checkForUpdatesInBackground();
        AppLog::info("Sparkle launch background check requested");
    } else {
        AppLog::info("Sparkle automatic checks disabled; launch probe skipped");
    }

    // The status item and menu must exist before the observers and the first refresh, because
    // updateMenu and followInputSourcesInMenu return early while either is missing.
    setupTrayMenu();

    InputSources& inputSources = platform_.inputSources();
    // This is the notification path. The 0.25 s poll below covers changes the notification misses.
    // Both paths end in refreshStateAndApplyCursor with force false, so a switch seen by both is
    // applied only once.
    inputSources.setSelectionChangedObserver(whileAlive([this] { onInputSourceChanged(); }));
    AppLog::info("Input source observer installed: " + inputSources.selectionChangedNotificationName());

    startInputSourcePollingFallback();
    platform_.setCursorThemeObserver(whileAlive([this] { onCursorThemeChanged(); }));

    if (enableCursorSeedWatchdog_)
        startCursorSeedWatchdog();
    else
        AppLog::info("Cursor seed watchdog disabled (set BADGEPOINT_ENABLE_SEED_WATCHDOG=1 to enable)");

    // Forced, so launch applies a cursor whatever the remembered state. Drawing ahead is scheduled
    // after it, so its delay is counted from this first apply.
    refreshStateAndApplyCursor(true, "launch");
    scheduleDrawingAhead();
}

void BadgepointTrayApp::startInputSourcePollingFallback() {
    AppLog::info("Input source polling fallback started: interval=0.25s");
    // The earlier poll timer is cancelled first, so a second call replaces the polling instead of
    // doubling it.
    cancelTimer(inputSourcePollTimer_);
    inputSourcePollTimer_ = platform_.scheduler().scheduleRepeating(
        0.25, whileAlive([this] { refreshStateAndApplyCursor(false, "poll"); }));
}

void BadgepointTrayApp::onInputSourceChanged() {
    AppLog::debug("Input source notification received");
    refreshStateAndApplyCursor(false, "input-source-notification");
}

void BadgepointTrayApp::applicationWillTerminate() {
    AppLog::info("VavedozaveDavi terminating; restoring original cursors");

    // Observers and timers are cleared before restoreOriginal, so no poll, watchdog tick,
    // stabilisation re-apply or drawing ahead can decorate the cursor again after the restore.
    platform_.inputSources().setSelectionChangedObserver({});
    platform_.setCursorThemeObserver({});

    cancelTimer(inputSourcePollTimer_);
    cancelTimer(primaryLayoutReturnTimer_);
    cancelTimer(cursorSeedWatchdogTimer_);
    cancelTimer(drawingAheadTimer_);

    cancelStabilizationReapplies();

    // Without a controller the restore is logged as failed and termination goes on.
    const bool restored = cursorController_ ? cursorController_->restoreOriginal() : false;
    AppLog::info(std::string("Termination restoreOriginal: ") + log_text::boolean(restored));

    accessibilityAppearanceController_.restoreOriginalAppearanceIfNeeded();

    // Lets delayed work of the restore (re-activation passes) and the log's last lines through.
    platform_.scheduler().runFor(0.15);
}

void BadgepointTrayApp::applicationWillExitAbruptly() {
    AppLog::warn("VavedozaveDavi exiting without orderly termination; restoring Accessibility settings only");
    // Unlike orderly termination, no timers are cancelled and the cursors are not restored. The
    // flush below is what gets the log's last lines to the file.
    accessibilityAppearanceController_.restoreOriginalAppearanceIfNeeded();
    AppLog::flush();
}

} // namespace vd
