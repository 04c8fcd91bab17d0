// The refresh-and-apply cycle: every event that may mean a change of keyboard language ends
// here.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "app/log_text.h"

namespace vd {

namespace {

// Must match the literal trigger passed by onInputSourceChanged. On a match the primary layout
// menu is rebuilt even when the source ID is unchanged.
constexpr const char* kInputSourceNotificationTrigger = "input-source-notification";

} // namespace

// Every trigger comes here; force true makes it apply even when nothing changed. The apply runs
// only on a change or force, but updateMenu runs on every call, including skipped ones.
void BadgepointTrayApp::refreshStateAndApplyCursor(bool force, const std::string& trigger) {
    const LanguageState state = detector_.detect();
    const InputLanguage& language = state.language;
    const std::string& code = language.code;
    const std::string& sourceID = language.sourceID;

    if (AppLog::verboseEnabled())
        AppLog::debug("State detected trigger=" + trigger + " code=" + code + " sourceID=" + sourceID +
                      " name=" + language.displayName);

    // Both flags are false while nothing has been recorded yet, so the first call after launch
    // always applies.
    const bool codeUnchanged = lastLanguageCode_ && *lastLanguageCode_ == code;
    const bool sourceUnchanged = lastInputSourceID_ && *lastInputSourceID_ == sourceID;

    // A pending auto-return target is dropped when it is observed, or when a source other than the
    // last one is selected. A poll that sees the same source as before leaves it pending.
    if (pendingAutoReturnTargetSourceID_ && *pendingAutoReturnTargetSourceID_ == sourceID) {
        pendingAutoReturnTargetSourceID_.reset();
        AppLog::info("Primary layout auto-return observed target source: " + sourceID);
    } else if (pendingAutoReturnTargetSourceID_ && !sourceUnchanged) {
        const std::string target = *pendingAutoReturnTargetSourceID_;
        pendingAutoReturnTargetSourceID_.reset();
        AppLog::info(
            "Primary layout auto-return pending target cleared after different source selected: target=" +
            target + " actual=" + sourceID);
    }

    if (!force && codeUnchanged && sourceUnchanged) {
        if (AppLog::verboseEnabled())
            AppLog::debug("Apply skipped trigger=" + trigger + " code/source unchanged");
    } else {
        // Re-applies pending for the previous language are dropped. The watchdog is held off for 1
        // s, so the seed change caused by this apply is not taken for an outside change.
        cancelStabilizationReapplies();
        watchdogSuppressedUntil_ = now() + 1.0;
        const bool applied = applyCursor(language);

        AppLog::info("Apply requested trigger=" + trigger + " force=" + log_text::boolean(force) +
                     " languageChanged=" + log_text::boolean(!codeUnchanged) + " sourceChanged=" +
                     log_text::boolean(!sourceUnchanged) + " prevCode=" + log_text::orNil(lastLanguageCode_) +
                     " newCode=" + code + " prevSource=" + log_text::orNil(lastInputSourceID_) +
                     " newSource=" + sourceID + " applied=" + log_text::boolean(applied));

        // The seed is read after the apply, so the watchdog compares against the cursor this apply
        // set.
        lastObservedCursorSeed_ = currentCursorSeed();
        // The last-seen values are stored even when applied is false. A failed apply is therefore
        // not retried by the poll until the code or source changes or a forced refresh comes.
        lastLanguage_ = language;
        lastLanguageCode_ = code;
        lastInputSourceID_ = sourceID;
        schedulePrimaryLayoutReturnIfNeeded(sourceID, trigger);
    }

    // The sources themselves may have changed with the switch (a keymap replaced, an input
    // method added): the menu shows them as they are now.
    if (!sourceUnchanged || trigger == kInputSourceNotificationTrigger)
        followInputSourcesInMenu();
    updateMenu(state, code, trigger);
}

bool BadgepointTrayApp::applyCursor(const InputLanguage& language) {
    // Both aborts return false without touching any state. The caller still records the language
    // as applied.
    if (!cursorController_) {
        AppLog::error("applyCursor aborted: cursor controller is nil");
        return false;
    }
    if (!cursorController_->isRuntimeAvailable()) {
        AppLog::error("applyCursor aborted: runtime unavailable");
        return false;
    }

    const CursorStyle style = preferences_.style(language);
    // An empty marker means the system cursor ("system" in the log). Such an apply is never
    // followed by stabilisation.
    const std::optional<CursorMarker> styleMarker = marker(style, language);
    const std::string styleCode(rawValue(style));

    AppLog::info("Applying cursor for language=" + language.code + " badge=" + language.badgeText +
                 " style=" + styleCode + " marker=" + (styleMarker ? "custom" : "system"));

    const auto before = currentFingerprint();
    const bool result = cursorController_->apply(styleMarker, language.code, styleCode);
    const auto after = currentFingerprint();
    // If either fingerprint is missing this is false. For example, a successful custom apply with
    // no readable fingerprint still schedules attempt 1 of the stabilisation re-applies.
    const bool fingerprintChanged = before && after && *before != *after;

    if (result && styleMarker && !fingerprintChanged)
        scheduleStabilizationReapply(language, 1);

    AppLog::info("cursorController.apply result language=" + language.code + " style=" + styleCode +
                 " result=" + log_text::boolean(result));
    return result;
}

} // namespace vd
