#pragma once
// The engine that puts a language marker on the system's own cursors and takes it off again:
// identifier discovery, baseline capture, payload resolution, apply and restore.

#include "appearance/cursor_marker.h"
#include "capes/cursor_cape_store.h"
#include "engine/cursor_snapshot.h"
#include "engine/decoration_memo.h"
#include "platform/image.h"
#include "platform/scheduler.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd {

class CGSRuntime;

// The three shapes the engine decorates; every walk over the roles uses this order.
enum class CursorRole { arrow, iBeam, pointingHand };

inline constexpr std::array<CursorRole, 3> allCursorRoles{CursorRole::arrow, CursorRole::iBeam,
                                                          CursorRole::pointingHand};

const char* toString(CursorRole role);
// The fixed identifiers that always show the role, in priority order.
const std::vector<std::string>& legacyIdentifiers(CursorRole role);
CursorTemplate templateFor(CursorRole role);

class SystemCursorController {
  public:
    // The highest numeric system cursor id the engine deals with (ids 0 to 44).
    static constexpr int maxTrackedCursorID = 44;

    // A decorated cursor ready to register under one identifier.
    struct ResolvedPayload {
        CursorSnapshot snapshot;   // size, hot spot, frame values to register
        std::vector<Image> images; // what gets registered
        std::string source;        // "cape", "snapshot", "snapshot-template-safe", "template"
        std::string sourceIdentifier;
    };

    // What an apply registered under each identifier (the set handed to the cape store), and
    // a cached decorated set read back from it: identifier to snapshot and images.
    using AppliedPayloads = CursorCapeStore::Cursors;
    using CapePayloads = CursorCapeStore::Cursors;

    // Discovers identifiers, normalises the screen, captures and checks the baseline and tests
    // once whether replacement is visible. Never fails; an unusable runtime only leaves
    // isRuntimeAvailable() false.
    SystemCursorController(CGSRuntime& runtime, CursorCapeStore& capeStore);
    ~SystemCursorController();
    SystemCursorController(const SystemCursorController&) = delete;
    SystemCursorController& operator=(const SystemCursorController&) = delete;

    bool isRuntimeAvailable() const { return isRuntimeAvailable_; }
    bool isVerifiedFunctional() const { return isVerifiedFunctional_; }
    bool isGlobalCursorPathEffective() const { return isGlobalCursorPathEffective_; }

    // Decorates every relevant system cursor with `marker` and shows the decorated arrow.
    // An absent marker restores the originals. True when at least one identifier was
    // registered (or, for an absent marker, what restoreOriginal() returns).
    bool apply(const std::optional<CursorMarker>& marker, const std::optional<std::string>& languageCode,
               const std::optional<std::string>& styleCode);
    // Draws the decorated cursors of `marker` ahead of its first apply and keeps them with
    // those drawn before (DecorationMemo), so that the apply finds them; registers nothing.
    void prepare(const std::optional<CursorMarker>& marker);
    // Puts the captured cursors and the user's cursor scale back. True when the hard reset
    // succeeded and at least one identifier was re-registered.
    bool restoreOriginal();
    // Deletes every cached cape and makes the next apply a full one.
    void invalidateCapeCache();

    // --- Lookups shared by apply and restore ------------------------------------------
    static std::vector<std::string> deduplicated(const std::vector<std::string>& list);
    void captureOriginalCursors();
    std::optional<std::string> primaryIdentifier(CursorRole role) const;
    std::optional<CursorTemplate> templateForIdentifier(const std::string& identifier) const;
    std::optional<std::int32_t> systemCursorID(const std::string& identifier) const;
    std::string preferredFinalArrowIdentifier(const std::string& fallback) const;
    std::map<std::string, std::vector<std::uint8_t>>
    cursorBytesForArrowIdentifiers(std::int32_t connectionID) const;

    // --- Payload resolution (no window-server calls) ------------------------------------
    std::vector<std::string>
    targetIdentifiersForApply(const std::vector<std::string>& additionalIdentifiers) const;
    static CursorSnapshot syntheticSnapshot(CursorTemplate cursorTemplate);
    // At least two images and at least 24 x 30 points: good enough for every arrow alias.
    static bool isStrongPayload(const ResolvedPayload& payload);
    std::optional<ResolvedPayload> resolveDirectPayload(const std::string& identifier,
                                                        const std::optional<CursorMarker>& marker,
                                                        const CapePayloads& capePayloads,
                                                        bool useCapePayloads,
                                                        bool forceTemplatePayloads) const;
    std::optional<ResolvedPayload> resolveCanonicalArrowPayload(const std::optional<CursorMarker>& marker,
                                                                const CapePayloads& capePayloads,
                                                                bool useCapePayloads,
                                                                bool forceTemplatePayloads) const;

    // --- State, read-only ----------------------------------------------------------------
    std::optional<std::int32_t> connectionID() const { return connectionID_; }
    const std::vector<std::string>& roleIdentifiers(CursorRole role) const {
        return roleIdentifiers_[static_cast<std::size_t>(role)];
    }
    const std::vector<std::string>& allIdentifiers() const { return allIdentifiers_; }
    const std::map<std::string, CursorSnapshot>& snapshots() const { return snapshots_; }
    const std::map<std::string, CursorSnapshot>& baselineSnapshots() const { return baselineSnapshots_; }
    const std::vector<std::int32_t>& forcedActivationCursorIDs() const { return forcedActivationCursorIDs_; }
    const std::map<std::string, std::int32_t>& systemCursorIDByName() const { return systemCursorIDByName_; }
    std::optional<float> baselineCursorScale() const { return baselineCursorScale_; }
    const std::optional<std::string>& lastAppliedStyleCode() const { return lastAppliedStyleCode_; }
    bool useLegacySystemIDActivation() const { return useLegacySystemIDActivation_; }
    bool useCoreSweepActivation() const { return useCoreSweepActivation_; }
    bool useSystemDefinedActivation() const { return useSystemDefinedActivation_; }

  private:
    struct ActivationResult {
        bool appliedAny = false;
        AppliedPayloads applied;
    };

    // Construction steps.
    void buildRoleIdentifiers();
    void buildAllIdentifiers();
    void buildForcedActivationCursorIDs();
    void buildSystemCursorIDByName();
    void normalizeSystemCursorBeforeBaselineCapture(std::int32_t connectionID);
    void validateAndFixBaselineSnapshots();
    void validateOverrideWorks(std::int32_t connectionID);

    // Apply.
    ActivationResult registerAndActivate(std::int32_t connectionID, const std::optional<CursorMarker>& marker,
                                         const CapePayloads& capePayloads, bool useCapePayloads,
                                         bool forceTemplatePayloads, bool lightweightRefresh);
    void scheduleDelayedActivationPasses(std::int32_t connectionID, const std::string& finalArrow,
                                         std::optional<std::int32_t> finalID);
    void runDelayedActivationPass(std::int32_t connectionID, const std::string& finalArrow,
                                  std::optional<std::int32_t> finalID, bool includeSystemDefined);
    void cancelDelayedActivationPasses();
    void applyDecoratedCursorScale(std::int32_t connectionID);
    // Makes `snapshots` the baseline again, rebuilding an empty baseline with `rebuiltWarning`
    // followed by the new count.
    void resetSnapshotsFromBaseline(const std::string& rebuiltWarning);
    std::optional<std::int32_t> currentCursorSeed() const;

    // Restore.
    int restoreBaselineAliases();
    std::optional<CursorSnapshot> resolveBaselineArrowSnapshot() const;

    CGSRuntime& runtime_;
    CursorCapeStore& capeStore_;
    std::optional<std::int32_t> connectionID_;
    std::array<std::vector<std::string>, 3> roleIdentifiers_;
    std::vector<std::string> allIdentifiers_;
    std::map<std::string, CursorSnapshot> snapshots_;
    std::map<std::string, CursorSnapshot> baselineSnapshots_;
    std::vector<std::int32_t> forcedActivationCursorIDs_;
    std::map<std::string, std::int32_t> systemCursorIDByName_;
    std::optional<float> baselineCursorScale_;
    bool isRuntimeAvailable_ = false;
    bool isVerifiedFunctional_ = false;
    bool isGlobalCursorPathEffective_ = false;
    std::optional<std::string> lastAppliedStyleCode_;
    bool useLegacySystemIDActivation_ = false;
    bool useCoreSweepActivation_ = false;
    bool useSystemDefinedActivation_ = false;

    // Decorations already drawn, reused by payload resolution for a marker shown before.
    mutable DecorationMemo decorations_;
    // Delayed passes not yet run (due time, task), cancelled by a restore.
    std::vector<std::pair<double, Scheduler::TaskId>> pendingActivationPasses_;
    // Delayed work holds this weakly; it expires with the controller.
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace vd
