// Restoring the original cursors: a hard reset, then the captured baseline re-registered
// under every known identifier, the arrow made current and the user's scale put back.

#include "engine/system_cursor_controller.h"

#include "app/app_log.h"
#include "engine/cgs_runtime.h"
#include "engine/number_format.h"
#include "engine/system_cursor_controller_detail.h"

#include <set>

namespace vd {

using namespace cursor_detail;

namespace {

// Arrow identifier used when the arrow role names no primary identifier; it still passes through
// preferredFinalArrowIdentifier before being made current.
const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";

// Whose baseline stands in for arrow aliases that have none of their own.
const std::vector<std::string> kBaselineArrowPreference = {
    "com.apple.coregraphics.GlobalCurrent",
    "com.apple.coregraphics.ConnectionCurrent",
    "com.apple.cursor.0",
    "com.apple.coregraphics.Arrow",
    "com.apple.cursor.6",
    "com.apple.coregraphics.ArrowCtx",
    "com.apple.cursor.100",
    "com.apple.coregraphics.ArrowS",
};

} // namespace

// Returns true only when the hard reset succeeded and at least one baseline alias was registered
// again, yet every later step still runs after a failed reset. Baseline registration comes before
// the arrow is made current, and the scale is put back before the final nudge and refresh.
bool SystemCursorController::restoreOriginal() {
    // Nothing is touched without both a runtime and a connection; the restore then reports
    // failure.
    if (!isRuntimeAvailable_ || !connectionID_) {
        AppLog::error("restoreOriginal skipped: runtime unavailable");
        return false;
    }
    const std::int32_t connectionID = *connectionID_;
    // Seeds and fingerprints, taken here and again at the end, only feed the log line and never
    // affect the result.
    const auto seedBefore = currentCursorSeed();
    const auto hashBefore = runtime_.currentCursorFingerprint(connectionID);

    // Cleared up front, so even a failed reset leaves no style recorded as applied.
    lastAppliedStyleCode_ = std::nullopt;
    // Passes of an earlier apply would make its arrow current and its scale active again
    // after the originals are back.
    cancelDelayedActivationPasses();
    // The reset spans identifiers up to maxTrackedCursorID; its outcome is not checked before
    // continuing.
    const bool resetOK = runtime_.hardResetSystemCursors(connectionID, maxTrackedCursorID);
    resetSnapshotsFromBaseline("restoreOriginal rebuilt empty baseline count=");
    const int restored = restoreBaselineAliases();

    const std::string finalArrow =
        preferredFinalArrowIdentifier(primaryIdentifier(CursorRole::arrow).value_or(kGlobalCurrent));
    runtime_.setRegisteredCursorNow(connectionID, finalArrow);

    const auto finalID = systemCursorID(finalArrow);
    // Core activation needs finalID within 0 to maxTrackedCursorID and nests the system-defined
    // pair; the else branch checks no range. With finalID 5, maximum 40 and both flags set, all
    // four calls run; with only the system-defined flag set, just its two run.
    if (useCoreSweepActivation_ && finalID && *finalID >= 0 && *finalID <= maxTrackedCursorID) {
        runtime_.setCoreCursor(connectionID, *finalID);
        runtime_.setCoreCursorWithSeed(connectionID, *finalID);
        if (useSystemDefinedActivation_) {
            runtime_.setSystemDefinedCursor(connectionID, *finalID);
            runtime_.setSystemDefinedCursorWithSeed(connectionID, *finalID);
        }
    } else if (useSystemDefinedActivation_ && finalID) {
        runtime_.setSystemDefinedCursor(connectionID, *finalID);
        runtime_.setSystemDefinedCursorWithSeed(connectionID, *finalID);
    }

    // A scale recorded earlier wins; otherwise the current one is read and kept. When neither
    // exists, no scale is set.
    if (!baselineCursorScale_)
        baselineCursorScale_ = runtime_.cursorScale(connectionID);
    if (baselineCursorScale_) {
        runtime_.setCursorScale(connectionID, *baselineCursorScale_);
        AppLog::debug("Baseline cursor scale restored to " + formatFloat(*baselineCursorScale_));
    }

    runtime_.nudgeCursorScale(connectionID);
    runtime_.refreshCursorDisplay(connectionID);
    runtime_.postSyntheticMouseMovedEvents(1);

    const auto seedAfter = currentCursorSeed();
    const auto hashAfter = runtime_.currentCursorFingerprint(connectionID);
    // False whenever either fingerprint is missing, so absent readings never count as a change.
    const bool hashChanged = hashBefore && hashAfter && *hashBefore != *hashAfter;
    AppLog::info(std::string("restoreOriginal completed. resetOK=") + boolText(resetOK) +
                 " baselineRestoreCount=" + std::to_string(restored) + " cursorSeedBefore=" +
                 optionalText(seedBefore) + " cursorSeedAfter=" + optionalText(seedAfter) +
                 " cursorHashBefore=" + optionalText(hashBefore) +
                 " cursorHashAfter=" + optionalText(hashAfter) + " hashChanged=" + boolText(hashChanged));
    return resetOK && restored > 0;
}

// Registers every known identifier plus every apply target, deduplicated, from its own baseline
// snapshot, or, for an arrow-role identifier without one, from the shared baseline arrow.
// Identifiers with no snapshot or no images are skipped, and only registrations the runtime
// accepts are counted.
int SystemCursorController::restoreBaselineAliases() {
    // An empty baseline yields 0, which makes restoreOriginal report failure.
    if (baselineSnapshots_.empty() || !connectionID_)
        return 0;
    const std::int32_t connectionID = *connectionID_;
    const auto& arrowIdentifiers = roleIdentifiers(CursorRole::arrow);
    const std::set<std::string> arrowSet(arrowIdentifiers.begin(), arrowIdentifiers.end());
    const auto baselineArrow = resolveBaselineArrowSnapshot();

    std::vector<std::string> targets = allIdentifiers_;
    const auto applyTargets = targetIdentifiersForApply({});
    targets.insert(targets.end(), applyTargets.begin(), applyTargets.end());
    targets = deduplicated(targets);

    int count = 0;
    for (const auto& target : targets) {
        const CursorSnapshot* snapshot = nullptr;
        const auto found = baselineSnapshots_.find(target);
        if (found != baselineSnapshots_.end())
            snapshot = &found->second;
        else if (arrowSet.count(target) > 0 && baselineArrow)
            snapshot = &*baselineArrow;
        if (snapshot == nullptr || snapshot->images.empty())
            continue;
        if (runtime_.registerCursor(connectionID, target, *snapshot, snapshot->images, true, true))
            ++count;
    }
    AppLog::info("restoreBaselineAliases completed. restored=" + std::to_string(count) + " baseline=" +
                 std::to_string(baselineSnapshots_.size()) + " targets=" + std::to_string(targets.size()));
    return count;
}

// Tries the fixed preference list first, then the arrow role's identifiers, and returns a copy of
// the first baseline snapshot that has images. If GlobalCurrent's baseline has no images but
// com.apple.cursor.0's has, the latter is returned; nullopt when none qualify.
std::optional<CursorSnapshot> SystemCursorController::resolveBaselineArrowSnapshot() const {
    const auto withImages = [this](const std::string& identifier) -> const CursorSnapshot* {
        const auto found = baselineSnapshots_.find(identifier);
        return found != baselineSnapshots_.end() && !found->second.images.empty() ? &found->second : nullptr;
    };
    for (const auto& identifier : kBaselineArrowPreference)
        if (const auto* snapshot = withImages(identifier))
            return *snapshot;
    for (const auto& identifier : roleIdentifiers(CursorRole::arrow))
        if (const auto* snapshot = withImages(identifier))
            return *snapshot;
    return std::nullopt;
}

} // namespace vd
