// Applying a marker: cape reuse, registration of every target, activation of the final
// arrow, the optional activation sweeps, the decorated scale and the delayed re-activation
// passes.

#include "engine/system_cursor_controller.h"

#include "app/app_log.h"
#include "capes/cursor_cape_store.h"
#include "engine/cgs_runtime.h"
#include "engine/number_format.h"
#include "engine/system_cursor_controller_detail.h"
#include "platform/platform.h"

#include <cmath>
#include <set>

namespace vd {

using namespace cursor_detail;

namespace {

const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";

// Made current after the arrow aliases, so the window server shows a decorated arrow.
const std::vector<std::string> kArrowActivationList = {
    "com.apple.coregraphics.GlobalCurrent",
    "com.apple.coregraphics.ConnectionCurrent",
    "com.apple.coregraphics.Arrow",
    "com.apple.coregraphics.ArrowS",
    "com.apple.coregraphics.ArrowCtx",
    "com.apple.cursor.0",
    "com.apple.cursor.100",
    "com.apple.cursor.6",
};

// Seconds after a full apply at which the final arrow is made current again.
constexpr double kDelayedPassDelays[] = {0.05, 0.16, 0.32};

// Target scale is the baseline scale times this factor but never below the floor: a baseline of
// 1.0 gives 1.08, 0.9 gives 0.972 and is raised to 1.0, and 2.0 gives 2.16.
constexpr float kDecoratedScaleFactor = 1.08f;
constexpr float kDecoratedScaleFloor = 1.0f;
constexpr float kScaleTolerance = 0.001f;

} // namespace

// The window server's cursor seed, used only for the before and after log lines of apply; nothing
// when the seed function did not resolve.
std::optional<std::int32_t> SystemCursorController::currentCursorSeed() const {
    if (runtime_.currentCursorSeedFn == nullptr)
        return std::nullopt;
    return static_cast<std::int32_t>(runtime_.currentCursorSeedFn());
}

// Puts snapshots_ back to the captured baseline so each apply starts from the same cursors and not
// from what a previous apply registered. If no baseline exists yet, snapshots_ is emptied and
// recaptured, that capture becomes the baseline, and a warning with its size is logged.
void SystemCursorController::resetSnapshotsFromBaseline(const std::string& rebuiltWarning) {
    if (baselineSnapshots_.empty()) {
        snapshots_.clear();
        captureOriginalCursors();
        baselineSnapshots_ = snapshots_;
        AppLog::warn(rebuiltWarning + std::to_string(baselineSnapshots_.size()));
    } else {
        snapshots_ = baselineSnapshots_;
    }
}

// Applies the marker to every target cursor. A missing marker restores the originals instead. A
// style equal to the last applied one takes the lightweight path, which skips the hard reset and
// the delayed passes. Only a run that registers at least one cursor returns true.
bool SystemCursorController::apply(const std::optional<CursorMarker>& marker,
                                   const std::optional<std::string>& languageCode,
                                   const std::optional<std::string>& styleCode) {
    // Without a connection number nothing can be sent, so apply fails before touching any state.
    if (!isRuntimeAvailable_ || !connectionID_) {
        AppLog::error("apply skipped: runtime unavailable");
        return false;
    }
    const std::int32_t connectionID = *connectionID_;
    // Seed and fingerprint are taken before any change so the outcome can be judged by comparing
    // them afterwards.
    const auto seedBefore = currentCursorSeed();
    const auto hashBefore = runtime_.currentCursorFingerprint(connectionID);

    if (!marker) {
        AppLog::info("apply(marker:nil) -> restoreOriginal");
        return restoreOriginal();
    }

    CapePayloads capePayloads;
    // A cape is looked up only when both codes are given; a failed or empty load leaves
    // capePayloads empty, which the later steps read as having no cape.
    if (languageCode && styleCode) {
        if (auto loaded = capeStore_.loadCape(*languageCode, *styleCode))
            capePayloads = std::move(*loaded);
    }
    if (!capePayloads.empty())
        AppLog::info("apply using cape payloads: language=" + optionalText(languageCode) +
                     " style=" + optionalText(styleCode) + " cursors=" + std::to_string(capePayloads.size()));

    // Template payloads are forced for every style except "system", compared case-insensitively,
    // and also when no style is given. Only the "system" style can therefore reach the retry
    // below.
    const bool forceTemplatePayloads = !styleCode || lowercased(*styleCode) != "system";
    // True only when both the new style and the last applied style exist and are equal, so the
    // first apply, or one after invalidateCapeCache, always takes the full path.
    const bool lightweightRefresh =
        styleCode && lastAppliedStyleCode_ && *styleCode == *lastAppliedStyleCode_;
    if (!lightweightRefresh)
        runtime_.hardResetSystemCursors(connectionID, maxTrackedCursorID);

    resetSnapshotsFromBaseline("Baseline snapshots were empty; rebuilt baseline count=");
    AppLog::info("Applying marker to cursor aliases");

    auto result = registerAndActivate(connectionID, marker, capePayloads, true, forceTemplatePayloads,
                                      lightweightRefresh);

    auto seedAfter = currentCursorSeed();
    auto hashAfter = runtime_.currentCursorFingerprint(connectionID);
    // A missing fingerprint on either side counts as unchanged, so for the "system" style with a
    // loaded cape an unreadable fingerprint also triggers the retry.
    bool hashChanged = hashBefore && hashAfter && *hashBefore != *hashAfter;

    // The cape was used but the on-screen pixels did not change, so the whole pass is repeated
    // from the baseline without cape payloads and with templates not forced.
    if (!forceTemplatePayloads && !capePayloads.empty() && !hashChanged) {
        AppLog::warn(
            "Cape payload apply did not change global cursor hash; retrying with live-generated payloads");
        if (!lightweightRefresh)
            runtime_.hardResetSystemCursors(connectionID, maxTrackedCursorID);
        resetSnapshotsFromBaseline("Fallback apply rebuilt empty baseline count=");
        result = registerAndActivate(connectionID, marker, CapePayloads{}, false, false, lightweightRefresh);
        seedAfter = currentCursorSeed();
        hashAfter = runtime_.currentCursorFingerprint(connectionID);
        hashChanged = hashBefore && hashAfter && *hashBefore != *hashAfter;
        AppLog::info(std::string("Fallback generated apply result appliedAny=") +
                     boolText(result.appliedAny) + " hashChanged=" + boolText(hashChanged));
    }

    AppLog::info(std::string("apply completed. appliedAny=") + boolText(result.appliedAny) +
                 " cursorSeedBefore=" + optionalText(seedBefore) + " cursorSeedAfter=" +
                 optionalText(seedAfter) + " cursorHashBefore=" + optionalText(hashBefore) +
                 " cursorHashAfter=" + optionalText(hashAfter) + " hashChanged=" + boolText(hashChanged));

    // On failure the cape store and lastAppliedStyleCode_ are left as they were, so the next apply
    // is judged against the last successful style.
    if (!result.appliedAny)
        return false;
    // Only the cursors whose registration succeeded (result.applied) are saved as the cape for
    // this language and style.
    if (languageCode && styleCode)
        capeStore_.saveCape(*languageCode, *styleCode, result.applied);
    // A missing style code clears the record, so the next apply with any style takes the full
    // path.
    lastAppliedStyleCode_ = styleCode;
    return true;
}

// Resolves payloads ahead of an apply; the results are discarded. Nothing happens without a
// marker, without the runtime, or before a baseline exists.
void SystemCursorController::prepare(const std::optional<CursorMarker>& marker) {
    if (!marker || !isRuntimeAvailable_ || baselineSnapshots_.empty())
        return;
    // What an apply of a drawn style resolves: the captured cursors, never a cape's.
    for (const auto& identifier : targetIdentifiersForApply({}))
        resolveDirectPayload(identifier, marker, CapePayloads{}, false, true);
}

// Registers a payload for every target identifier, then makes the arrow current through several
// routes and, on the full path, schedules the delayed passes. Arrow aliases prefer their own
// payload only when it is strong and otherwise take a copy of the canonical arrow payload.
// Identifiers without any payload are skipped.
SystemCursorController::ActivationResult SystemCursorController::registerAndActivate(
    std::int32_t connectionID, const std::optional<CursorMarker>& marker, const CapePayloads& capePayloads,
    bool useCapePayloads, bool forceTemplatePayloads, bool lightweightRefresh) {
    ActivationResult result;
    int capeApplied = 0;
    int generatedApplied = 0;

    std::vector<std::string> capeKeys;
    // Cape keys are handed to the target list only when cape payloads are being used, so a
    // fallback run targets the same identifiers as an apply without a cape.
    if (useCapePayloads && !capePayloads.empty())
        for (const auto& entry : capePayloads)
            capeKeys.push_back(entry.first);
    const auto& arrowIdentifiers = roleIdentifiers(CursorRole::arrow);
    const std::set<std::string> arrowSet(arrowIdentifiers.begin(), arrowIdentifiers.end());

    const auto canonical =
        resolveCanonicalArrowPayload(marker, capePayloads, useCapePayloads, forceTemplatePayloads);
    if (!canonical)
        AppLog::error("Canonical arrow payload unavailable; arrow aliases may remain unchanged");

    for (const auto& identifier : targetIdentifiersForApply(capeKeys)) {
        const bool isArrowAlias = arrowSet.count(identifier) > 0;
        std::optional<ResolvedPayload> payload;
        // Without a canonical payload, arrow aliases take the same direct route as other
        // identifiers and are skipped when it yields nothing.
        if (isArrowAlias && canonical) {
            auto direct = resolveDirectPayload(identifier, marker, capePayloads, useCapePayloads,
                                               forceTemplatePayloads);
            if (direct && isStrongPayload(*direct)) {
                payload = std::move(direct);
            } else {
                if (direct)
                    AppLog::warn("Arrow alias " + identifier + " has weak direct payload source=" +
                                 direct->source + " size=" + sizeText(direct->snapshot.size) + " images=" +
                                 std::to_string(direct->images.size()) + "; using canonical fallback");
                // payload receives a copy of canonical, so the source suffix below changes only
                // this alias's copy and not the shared canonical value.
                payload = canonical;
                payload->source += "+canonical-fallback";
            }
        } else {
            payload = resolveDirectPayload(identifier, marker, capePayloads, useCapePayloads,
                                           forceTemplatePayloads);
            if (!payload) {
                AppLog::debug("apply skipped for " + identifier + ": no snapshot and no template fallback");
                continue;
            }
        }

        if (isArrowAlias)
            AppLog::info("arrow alias registration identifier=" + identifier +
                         " payloadFrom=" + payload->sourceIdentifier + " source=" + payload->source +
                         " size=" + sizeText(payload->snapshot.size) + " hotspot=(" +
                         formatDouble(payload->snapshot.hotSpot.x) + "," +
                         formatDouble(payload->snapshot.hotSpot.y) +
                         ") images=" + std::to_string(payload->images.size()));

        // Both flags are passed as true for every identifier.
        if (runtime_.registerCursor(connectionID, identifier, payload->snapshot, payload->images, true,
                                    true)) {
            result.applied[identifier] = CursorCapeStore::CursorPayload{payload->snapshot, payload->images};
            result.appliedAny = true;
            // Counting goes by a "cape" substring in the source label, so any source containing
            // it, including one with the canonical-fallback suffix, counts as cape-applied.
            if (contains(payload->source, "cape"))
                ++capeApplied;
            else
                ++generatedApplied;
        }
    }

    AppLog::info(std::string("apply source stats: useCape=") + boolText(useCapePayloads) + " capeApplied=" +
                 std::to_string(capeApplied) + " generatedApplied=" + std::to_string(generatedApplied) +
                 " capeAvailable=" + std::to_string(capePayloads.size()));

    // The role's arrow identifiers come first and the fixed list follows; firstActivated records
    // the earliest one whose activation succeeds.
    std::vector<std::string> activation = arrowIdentifiers;
    activation.insert(activation.end(), kArrowActivationList.begin(), kArrowActivationList.end());
    std::optional<std::string> firstActivated;
    for (const auto& identifier : deduplicated(activation))
        if (runtime_.setRegisteredCursorNow(connectionID, identifier) && !firstActivated)
            firstActivated = identifier;

    // The fallback for choosing the final arrow is, in order: the first activated identifier, the
    // canonical payload's source, the primary arrow identifier, and finally GlobalCurrent.
    std::string fallback = kGlobalCurrent;
    if (firstActivated)
        fallback = *firstActivated;
    else if (canonical)
        fallback = canonical->sourceIdentifier;
    else if (const auto primary = primaryIdentifier(CursorRole::arrow))
        fallback = *primary;
    const std::string finalArrow = preferredFinalArrowIdentifier(fallback);
    // If the final arrow cannot be made current, the first identifier that worked is set again so
    // that a successful arrow is the last one shown.
    if (!runtime_.setRegisteredCursorNow(connectionID, finalArrow) && firstActivated)
        runtime_.setRegisteredCursorNow(connectionID, *firstActivated);
    // When no number can be derived for the final arrow, every ID-based step below for that arrow
    // is skipped.
    const auto finalID = systemCursorID(finalArrow);

    if (useSystemDefinedActivation_) {
        // Each forced ID goes through both system-defined calls; the final arrow's ID follows
        // afterwards so that it is set last.
        for (const std::int32_t id : forcedActivationCursorIDs_) {
            runtime_.setSystemDefinedCursor(connectionID, id);
            runtime_.setSystemDefinedCursorWithSeed(connectionID, id);
        }
    }
    if (useLegacySystemIDActivation_)
        AppLog::warn(
            "Legacy system ID activation flag is set, but Arrow ID priming is already active by default");
    if (useSystemDefinedActivation_ && finalID) {
        runtime_.setSystemDefinedCursor(connectionID, *finalID);
        runtime_.setSystemDefinedCursorWithSeed(connectionID, *finalID);
    }

    // Every ID from 0 to maxTrackedCursorID is tried through both core calls, and then one ID is
    // set again. The preferred ID is the final ID, replaced by 0 when it is missing or out of
    // range. If the preferred ID did not succeed, the first ID that did is used instead. Example:
    // with no final ID and successes {2, 5}, the preferred 0 is not among them, so 2 is chosen.
    // With no successes, the preferred ID is kept.
    if (useCoreSweepActivation_) {
        std::vector<std::int32_t> successes;
        for (std::int32_t id = 0; id <= maxTrackedCursorID; ++id) {
            if (runtime_.setCoreCursor(connectionID, id))
                successes.push_back(id);
            runtime_.setCoreCursorWithSeed(connectionID, id);
        }
        std::int32_t preferred = finalID.value_or(0);
        if (preferred < 0 || preferred > maxTrackedCursorID)
            preferred = 0;
        std::int32_t chosen = preferred;
        if (std::find(successes.begin(), successes.end(), preferred) == successes.end() && !successes.empty())
            chosen = successes.front();
        AppLog::info("core activation sweep completed. attempted=" + std::to_string(maxTrackedCursorID + 1) +
                     " success=" + std::to_string(successes.size()) + " preferred=" + optionalText(finalID) +
                     " chosen=" + std::to_string(chosen));
        runtime_.setCoreCursor(connectionID, chosen);
        runtime_.setCoreCursorWithSeed(connectionID, chosen);
    }

    // Only the full path refreshes the display, applies the decorated scale and schedules the
    // delayed passes; the lightweight path just nudges the scale and posts one mouse-moved event.
    if (!lightweightRefresh) {
        runtime_.refreshCursorDisplay(connectionID);
        applyDecoratedCursorScale(connectionID);
        runtime_.nudgeCursorScale(connectionID);
        runtime_.postSyntheticMouseMovedEvents(1);
        scheduleDelayedActivationPasses(connectionID, finalArrow, finalID);
    } else {
        runtime_.nudgeCursorScale(connectionID);
        runtime_.postSyntheticMouseMovedEvents(1);
        AppLog::info("registerAndActivate lightweight refresh (language-only switch)");
    }
    return result;
}

// Schedules three one-shot re-activations of the final arrow at fixed delays. For example, with
// now at 10.0 they run at 10.05, 10.16 and 10.32. Each task is recorded with its due time so that
// it can be cancelled.
void SystemCursorController::scheduleDelayedActivationPasses(std::int32_t connectionID,
                                                             const std::string& finalArrow,
                                                             std::optional<std::int32_t> finalID) {
    Scheduler& scheduler = Platform::current().scheduler();
    const double now = scheduler.now();
    // Entries already due are dropped from the list without being cancelled; entries still pending
    // from an earlier apply stay in the list and will still run.
    std::erase_if(pendingActivationPasses_, [now](const auto& pass) { return pass.first < now; });
    bool includeSystemDefined = true; // only the first pass repeats the system-defined step
    for (const double delay : kDelayedPassDelays) {
        // The task holds only a weak reference to liveness_ and does nothing once it has expired,
        // so a pass due after the controller's liveness token is gone never reaches this.
        std::weak_ptr<int> alive = liveness_;
        const Scheduler::TaskId task = scheduler.scheduleOnce(
            delay, [this, alive, connectionID, finalArrow, finalID, includeSystemDefined] {
                if (alive.expired())
                    return;
                runDelayedActivationPass(connectionID, finalArrow, finalID, includeSystemDefined);
            });
        pendingActivationPasses_.emplace_back(now + delay, task);
        includeSystemDefined = false;
    }
}

// Cancels every recorded task, including any whose due time has passed but that was not yet
// pruned, and empties the list.
void SystemCursorController::cancelDelayedActivationPasses() {
    Scheduler& scheduler = Platform::current().scheduler();
    for (const auto& pass : pendingActivationPasses_)
        scheduler.cancel(pass.second);
    pendingActivationPasses_.clear();
}

// One delayed pass sets the final arrow again through each route enabled at run time, then
// reapplies the decorated scale, nudges it and posts a mouse-moved event.
void SystemCursorController::runDelayedActivationPass(std::int32_t connectionID,
                                                      const std::string& finalArrow,
                                                      std::optional<std::int32_t> finalID,
                                                      bool includeSystemDefined) {
    runtime_.setRegisteredCursorNow(connectionID, finalArrow);
    if (includeSystemDefined && useSystemDefinedActivation_ && finalID) {
        runtime_.setSystemDefinedCursor(connectionID, *finalID);
        runtime_.setSystemDefinedCursorWithSeed(connectionID, *finalID);
    }
    if (useCoreSweepActivation_ && finalID) {
        runtime_.setCoreCursor(connectionID, *finalID);
        runtime_.setCoreCursorWithSeed(connectionID, *finalID);
    }
    applyDecoratedCursorScale(connectionID);
    runtime_.nudgeCursorScale(connectionID);
    runtime_.postSyntheticMouseMovedEvents(1);
}

// The baseline scale is read once and kept for every later call, so the decorated target does not
// grow on each apply. If the first read fails, the baseline stays unset and a second read, or 1.0,
// is used for this call only, so a later call tries the capture again.
void SystemCursorController::applyDecoratedCursorScale(std::int32_t connectionID) {
    float base = 1.0f;
    if (!baselineCursorScale_) {
        baselineCursorScale_ = runtime_.cursorScale(connectionID);
        if (baselineCursorScale_)
            base = *baselineCursorScale_;
        else
            base = runtime_.cursorScale(connectionID).value_or(1.0f);
    } else {
        base = *baselineCursorScale_;
    }
    const float target = std::max(base * kDecoratedScaleFactor, kDecoratedScaleFloor);
    const auto current = runtime_.cursorScale(connectionID);
    if (current) {
        // The set call is skipped when the scale already matches, which avoids a redundant change
        // on repeated passes.
        if (std::fabs(*current - target) < kScaleTolerance)
            return;
        const bool ok = runtime_.setCursorScale(connectionID, target);
        AppLog::info("Decorated cursor scale update base=" + formatFloat(base) + " current=" +
                     formatFloat(*current) + " target=" + formatFloat(target) + " applied=" + boolText(ok));
    } else {
        // When the current scale cannot be read, the target is set without any comparison.
        runtime_.setCursorScale(connectionID, target);
        AppLog::info("Decorated cursor scale applied (no current read): base=" + formatFloat(base) +
                     " target=" + formatFloat(target));
    }
}

// Removes every stored cape and forgets the last style, so the next apply reloads nothing from the
// store and takes the full path even for the same style.
void SystemCursorController::invalidateCapeCache() {
    capeStore_.removeAllCapes();
    lastAppliedStyleCode_ = std::nullopt;
    AppLog::info("Cape cache invalidated; next apply will rebuild all payloads");
}

} // namespace vd
