// Construction of the cursor controller: environment switches, identifier tables, the
// normalised baseline and its validation, the one-time override test; and the small lookups
// that apply and restore share.

#include "engine/system_cursor_controller.h"

#include "app/app_log.h"
#include "appearance/cursor_renderer.h"
#include "capes/cursor_cape_store.h"
#include "engine/cgs_runtime.h"
#include "engine/number_format.h"
#include "engine/system_cursor_controller_detail.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace vd {

using namespace cursor_detail;

namespace {

// Fallback for preferredFinalArrowIdentifier during normalisation; it takes effect only when no
// entry of kFinalArrowPreference is among the arrow identifiers.
const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";

// Tried in order when choosing the arrow identifier to make current last.
const std::vector<std::string> kFinalArrowPreference = {
    "com.apple.coregraphics.GlobalCurrent",
    "com.apple.coregraphics.ConnectionCurrent",
    "com.apple.coregraphics.Arrow",
    "com.apple.coregraphics.ArrowS",
    "com.apple.coregraphics.ArrowCtx",
    "com.apple.cursor.0",
    "com.apple.cursor.6",
    "com.apple.cursor.100",
};

// Numeric ids for names that discovery may not report.
const std::vector<std::pair<std::string, std::int32_t>> kDefaultSystemCursorIDs = {
    {"com.apple.coregraphics.arrow", 0},
    {"com.apple.coregraphics.globalcurrent", 0},
    {"com.apple.coregraphics.connectioncurrent", 0},
    {"com.apple.coregraphics.arrowctx", 6},
    {"com.apple.coregraphics.arrows", 100},
};

// Upper id bound for name discovery, which feeds both the role lists and allIdentifiers_.
constexpr int kNameDiscoveryMaxCursorID = 128;
// Upper id bound for entry discovery. buildForcedActivationCursorIDs and buildSystemCursorIDByName
// each run discovery separately with this bound.
constexpr int kEntryDiscoveryMaxCursorID = 512;

// True only for the exact text "1"; an unset variable, "true", "yes" or "01" all read as false.
bool environmentSwitch(const char* name) {
    const std::string* value = Platform::current().process().variable(name);
    return value != nullptr && *value == "1";
}

// The separator goes only between items, so {"a","b"} gives "a, b" and an empty vector gives an
// empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += items[i];
    }
    return out;
}

// The system's own look of a template's cursor, as the reference for a captured one.
std::optional<CursorSnapshot> referenceSnapshot(CursorTemplate cursorTemplate) {
    // Renders the template's reference cursor at scale 1.0 and takes size and hot spot from the
    // platform's reference info, giving a single frame with zero duration. A failed render returns
    // nullopt, and validateAndFixBaselineSnapshots then skips that whole role.
    const ReferenceCursor cursor = referenceCursorFor(cursorTemplate);
    std::optional<Image> image = CursorRenderer::render(cursor, std::nullopt, 1.0);
    if (!image) {
        AppLog::warn(std::string("nsCursorSnapshot: failed to get CGImage for ") + toString(cursorTemplate));
        return std::nullopt;
    }
    const ReferenceCursorInfo info = Platform::current().graphics().referenceCursor(cursor);
    CursorSnapshot snapshot;
    snapshot.size = info.size;
    snapshot.hotSpot = info.hotSpot;
    snapshot.frameCount = 1;
    snapshot.frameDuration = 0;
    snapshot.images.push_back(std::move(*image));
    return snapshot;
}

// Compares hot spots as fractions of each cursor's size, so cursors drawn at different scales can
// still match. Example: captured 32x32 with hot spot (4,4) gives (0.125, 0.125); a 16x24 reference
// with hot spot (2,2) gives (0.125, 0.083); deviation is max(0, 0.042) = 0.042, under 0.4, and the
// arrow shape test then passes with 0.125 <= 0.6 and 32 <= 64.
bool isSnapshotConsistentWithRole(const CursorSnapshot& snapshot, const CursorSnapshot& reference,
                                  CursorRole role) {
    const double w = snapshot.size.width;
    const double h = snapshot.size.height;
    const double rw = reference.size.width;
    const double rh = reference.size.height;
    // Written as !(w > 0) so that a NaN width or height is rejected too.
    if (!(w > 0) || !(h > 0))
        return false;
    // A reference without a usable size gives nothing to compare against, so any positive captured
    // size is accepted.
    if (rw <= 0 || rh <= 0)
        return true;
    const double nx = snapshot.hotSpot.x / w;
    const double ny = snapshot.hotSpot.y / h;
    const double deviation =
        std::max(std::fabs(nx - reference.hotSpot.x / rw), std::fabs(ny - reference.hotSpot.y / rh));
    // The NaN test is needed because a comparison with NaN is false and would otherwise let the
    // snapshot through.
    if (std::isnan(deviation) || deviation > 0.4) {
        AppLog::debug(std::string("isSnapshotConsistentWithRole: ") + toString(role) +
                      " hotspot deviation=" + formatDouble(deviation));
        return false;
    }
    // Arrow: hot spot within the upper-left 60 percent and at most twice as wide as tall. iBeam:
    // at least as tall as wide. Pointing hand: hot spot within the top 70 percent. A value outside
    // the enum falls through to false.
    switch (role) {
    case CursorRole::arrow:
        return nx <= 0.6 && ny <= 0.6 && w <= 2 * h;
    case CursorRole::iBeam:
        return h >= w;
    case CursorRole::pointingHand:
        return ny <= 0.7;
    }
    return false;
}

// The marker of the override test: a small pink dot that no real cursor has.
CursorMarker overrideTestMarker() {
    // Used only by validateOverrideWorks: a 10-point dot with no text and a 1-point white border,
    // drawn onto the arrow so that its image bytes must differ from the original.
    CursorMarker marker;
    marker.text = std::nullopt;
    marker.fillColor = Color::rgb(1.0, 45.0 / 255, 85.0 / 255);
    marker.textColor = Color::clear();
    marker.borderColor = Color::white();
    marker.diameter = 10.0;
    marker.borderWidth = 1.0;
    return marker;
}

} // namespace

// A value outside the enum also returns "arrow".
const char* toString(CursorRole role) {
    switch (role) {
    case CursorRole::arrow:
        return "arrow";
    case CursorRole::iBeam:
        return "iBeam";
    case CursorRole::pointingHand:
        return "pointingHand";
    }
    return "arrow";
}

// Function-local statics are built once and returned by reference, so callers may keep the
// reference. buildRoleIdentifiers puts these ahead of discovered names, which makes this order the
// one primaryIdentifier searches first.
const std::vector<std::string>& legacyIdentifiers(CursorRole role) {
    static const std::vector<std::string> arrow = {
        "com.apple.coregraphics.GlobalCurrent",
        "com.apple.coregraphics.ConnectionCurrent",
        "com.apple.cursor.0",
        "com.apple.cursor.6",
        "com.apple.cursor.100",
        "com.apple.coregraphics.Arrow",
        "com.apple.coregraphics.ArrowCtx",
        "com.apple.coregraphics.ArrowS",
    };
    static const std::vector<std::string> iBeam = {
        "com.apple.cursor.1",
        "com.apple.cursor.101",
        "com.apple.coregraphics.IBeam",
        "com.apple.coregraphics.IBeamXOR",
        "com.apple.coregraphics.IBeamS",
    };
    static const std::vector<std::string> pointingHand = {"com.apple.cursor.13"};
    switch (role) {
    case CursorRole::arrow:
        return arrow;
    case CursorRole::iBeam:
        return iBeam;
    case CursorRole::pointingHand:
        return pointingHand;
    }
    return arrow;
}

// One-to-one mapping from role to template; a value outside the enum falls back to the arrow
// template.
CursorTemplate templateFor(CursorRole role) {
    switch (role) {
    case CursorRole::arrow:
        return CursorTemplate::arrow;
    case CursorRole::iBeam:
        return CursorTemplate::iBeam;
    case CursorRole::pointingHand:
        return CursorTemplate::pointingHand;
    }
    return CursorTemplate::arrow;
}

// The order of steps matters. The identifier tables must exist before normalisation, because
// preferredFinalArrowIdentifier and systemCursorID read them. Normalising before capture makes the
// snapshots show reset cursors. Validation must finish before the baseline copy so that the
// baseline holds the corrected entries, and the override test needs the captured arrow snapshots.
SystemCursorController::SystemCursorController(CGSRuntime& runtime, CursorCapeStore& capeStore)
    : runtime_(runtime), capeStore_(capeStore) {
    // Switches are read once here; changing the environment later has no effect on this
    // controller.
    useLegacySystemIDActivation_ = environmentSwitch("BADGEPOINT_ENABLE_LEGACY_ID_ACTIVATION");
    useCoreSweepActivation_ = environmentSwitch("BADGEPOINT_ENABLE_CORE_SWEEP_ACTIVATION");
    useSystemDefinedActivation_ = environmentSwitch("BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION");

    connectionID_ = runtime_.mainConnectionID();
    // Needs all four function pointers and a connection id. connectionID_ can be set while this is
    // false: normalisation still runs then, but capture and the override test are skipped.
    isRuntimeAvailable_ = runtime_.mainConnectionIDFn != nullptr &&
                          runtime_.registerCursorWithImagesFn != nullptr &&
                          runtime_.copyRegisteredCursorImagesFn != nullptr &&
                          runtime_.setRegisteredCursorFn != nullptr && connectionID_.has_value();

    buildRoleIdentifiers();
    buildAllIdentifiers();
    buildForcedActivationCursorIDs();
    buildSystemCursorIDByName();

    // Without a connection the baseline scale stays nullopt.
    if (connectionID_)
        baselineCursorScale_ = runtime_.cursorScale(*connectionID_);

    AppLog::info(std::string("SystemCursorController init. runtimeAvailable=") +
                 boolText(isRuntimeAvailable_) + " connectionID=" + optionalText(connectionID_));
    AppLog::info("SystemCursorController config maxTrackedCursorID=" + std::to_string(maxTrackedCursorID));
    AppLog::info(std::string("SystemCursorController config useCoreSweepActivation=") +
                 boolText(useCoreSweepActivation_));
    AppLog::info(std::string("SystemCursorController config useSystemDefinedActivation=") +
                 boolText(useSystemDefinedActivation_));
    AppLog::info("Baseline cursor scale: " + optionalText(baselineCursorScale_));
    for (const CursorRole role : allCursorRoles)
        AppLog::info(std::string("Identifiers for ") + toString(role) + ": " + joined(roleIdentifiers(role)));
    std::vector<std::string> forcedIDs;
    for (const std::int32_t id : forcedActivationCursorIDs_)
        forcedIDs.push_back(std::to_string(id));
    AppLog::info("Forced activation cursor IDs: " + joined(forcedIDs));
    AppLog::info("Total discovered cursor identifiers: " + std::to_string(allIdentifiers_.size()));

    if (connectionID_)
        normalizeSystemCursorBeforeBaselineCapture(*connectionID_);
    captureOriginalCursors();
    validateAndFixBaselineSnapshots();
    // A copy taken after the fixes; later changes to snapshots_ leave the baseline untouched.
    baselineSnapshots_ = snapshots_;
    AppLog::info("Baseline snapshots captured: " + std::to_string(baselineSnapshots_.size()));

    if (isRuntimeAvailable_ && connectionID_)
        validateOverrideWorks(*connectionID_);
    // Both results stay false when the override test did not run or returned early.
    AppLog::info(std::string("SystemCursorController verification result: byteOverride=") +
                 boolText(isVerifiedFunctional_) + " globalPath=" + boolText(isGlobalCursorPathEffective_));
}

SystemCursorController::~SystemCursorController() = default;

// Legacy identifiers come first and deduplicated keeps the first occurrence, so legacy priority
// survives any names discovery also reports. The pointing hand gets no discovery and keeps only
// its one legacy identifier.
void SystemCursorController::buildRoleIdentifiers() {
    for (const CursorRole role : allCursorRoles) {
        std::vector<std::string> list = legacyIdentifiers(role);
        std::vector<std::string> discovered;
        if (role == CursorRole::arrow)
            discovered = runtime_.discoverSystemCursorNames("arrow", kNameDiscoveryMaxCursorID);
        else if (role == CursorRole::iBeam)
            discovered = runtime_.discoverSystemCursorNames("ibeam", kNameDiscoveryMaxCursorID);
        list.insert(list.end(), discovered.begin(), discovered.end());
        roleIdentifiers_[static_cast<std::size_t>(role)] = deduplicated(list);
    }
}

// Must run after buildRoleIdentifiers. Role identifiers come first, then every discovered name
// under the given prefix, then the numbered identifiers for ids 0 to 44 (45 entries); duplicates
// and empty names are dropped.
void SystemCursorController::buildAllIdentifiers() {
    std::vector<std::string> list;
    for (const CursorRole role : allCursorRoles) {
        const auto& ids = roleIdentifiers(role);
        list.insert(list.end(), ids.begin(), ids.end());
    }
    const auto discovered = runtime_.discoverSystemCursorNames("com.apple.", kNameDiscoveryMaxCursorID);
    list.insert(list.end(), discovered.begin(), discovered.end());
    for (int id = 0; id <= maxTrackedCursorID; ++id)
        list.push_back(numberedCursorPrefix + std::to_string(id));
    allIdentifiers_ = deduplicated(list);
}

// With discovered entries, a numbered role identifier counts only if its id was discovered. With
// none, the set starts from fixed ids and every numbered role id is accepted. Example: discovery
// {0, 1, 13} keeps cursor.0, cursor.1 and cursor.13 but rejects cursor.6. The std::set makes the
// final list ascending and free of duplicates.
void SystemCursorController::buildForcedActivationCursorIDs() {
    const auto entries = runtime_.discoverSystemCursorEntries(kEntryDiscoveryMaxCursorID);
    std::set<std::int32_t> discovered;
    for (const auto& entry : entries)
        discovered.insert(entry.id);

    std::set<std::int32_t> result = discovered;
    if (discovered.empty())
        result.insert({0, 1, 6, 100, 101});

    for (const CursorRole role : allCursorRoles) {
        for (const auto& identifier : roleIdentifiers(role)) {
            const auto id = CGSRuntime::numberedCursorID(identifier);
            if (id && (discovered.empty() || discovered.count(*id) > 0))
                result.insert(*id);
        }
    }

    // Names are lowercased on both sides, so an entry matches an arrow or iBeam identifier
    // whatever its case.
    std::set<std::string> names;
    for (const CursorRole role : {CursorRole::arrow, CursorRole::iBeam})
        for (const auto& identifier : roleIdentifiers(role))
            names.insert(lowercased(identifier));
    for (const auto& entry : entries) {
        const std::string name = lowercased(entry.name);
        if (contains(name, "arrow") || contains(name, "ibeam") || names.count(name) > 0)
            result.insert(entry.id);
    }
    forcedActivationCursorIDs_.assign(result.begin(), result.end());
}

// Each entry is keyed by its lowercased name and by its numbered-prefix form. A name reported
// twice keeps the later id. The defaults use emplace, so they only fill gaps and never replace a
// discovered id; their keys are lowercase because systemCursorID looks names up lowercased.
void SystemCursorController::buildSystemCursorIDByName() {
    const auto entries = runtime_.discoverSystemCursorEntries(kEntryDiscoveryMaxCursorID);
    for (const auto& entry : entries) {
        systemCursorIDByName_[lowercased(entry.name)] = entry.id;
        systemCursorIDByName_[numberedCursorPrefix + std::to_string(entry.id)] = entry.id;
    }
    for (const auto& [key, id] : kDefaultSystemCursorIDs)
        systemCursorIDByName_.emplace(key, id);
}

// Hard-resets ids up to maxTrackedCursorID, makes the preferred arrow current, optionally runs the
// core and system-defined activations, then refreshes, nudges the scale and posts one synthetic
// mouse move. A failed reset is only logged and the remaining steps still run.
void SystemCursorController::normalizeSystemCursorBeforeBaselineCapture(std::int32_t connectionID) {
    const bool resetOK = runtime_.hardResetSystemCursors(connectionID, maxTrackedCursorID);
    const std::string finalArrow = preferredFinalArrowIdentifier(kGlobalCurrent);
    runtime_.setRegisteredCursorNow(connectionID, finalArrow);
    if (useCoreSweepActivation_) {
        // An unknown name becomes 0, and an id outside 0 to 44 is also forced to 0; the
        // system-defined branch below does no such range check.
        std::int32_t id = systemCursorID(finalArrow).value_or(0);
        if (id < 0 || id > maxTrackedCursorID)
            id = 0;
        runtime_.setCoreCursor(connectionID, id);
        runtime_.setCoreCursorWithSeed(connectionID, id);
    }
    if (useSystemDefinedActivation_) {
        const std::int32_t id = systemCursorID(finalArrow).value_or(0);
        runtime_.setSystemDefinedCursor(connectionID, id);
        runtime_.setSystemDefinedCursorWithSeed(connectionID, id);
    }
    runtime_.refreshCursorDisplay(connectionID);
    runtime_.nudgeCursorScale(connectionID);
    runtime_.postSyntheticMouseMovedEvents(1);
    AppLog::info(std::string("normalizeSystemCursorBeforeBaselineCapture completed. resetOK=") +
                 boolText(resetOK) + " finalArrow=" + finalArrow);
}

// Only fills identifiers that have no snapshot yet, so a repeated call keeps existing entries.
// Identifiers whose snapshot call returns nothing stay absent.
void SystemCursorController::captureOriginalCursors() {
    if (!isRuntimeAvailable_ || !connectionID_)
        return;
    int captured = 0;
    for (const auto& identifier : allIdentifiers_) {
        if (snapshots_.count(identifier) > 0)
            continue;
        if (auto snapshot = runtime_.snapshotCursor(*connectionID_, identifier)) {
            snapshots_[identifier] = std::move(*snapshot);
            ++captured;
        }
    }
    AppLog::info("captureOriginalCursors completed. captured=" + std::to_string(captured));
}

// Checks only role identifiers that have a captured snapshot; identifiers outside the role lists
// are never checked. A failing snapshot is replaced by the rendered single-frame reference of its
// role.
void SystemCursorController::validateAndFixBaselineSnapshots() {
    for (const CursorRole role : allCursorRoles) {
        const auto reference = referenceSnapshot(templateFor(role));
        if (!reference)
            continue;
        for (const auto& identifier : roleIdentifiers(role)) {
            const auto found = snapshots_.find(identifier);
            if (found == snapshots_.end())
                continue;
            const CursorSnapshot& captured = found->second;
            if (isSnapshotConsistentWithRole(captured, *reference, role))
                continue;
            AppLog::warn(std::string("Baseline validation FAILED for ") + toString(role) + " alias " +
                         identifier + ": " + "captured=" + sizeText(captured.size) + " hotspot=(" +
                         formatDouble(captured.hotSpot.x) + "," + formatDouble(captured.hotSpot.y) + ") " +
                         "reference=" + sizeText(reference->size) + " hotspot=(" +
                         formatDouble(reference->hotSpot.x) + "," + formatDouble(reference->hotSpot.y) +
                         "). " + "Replacing with NSCursor reference.");
            found->second = *reference;
        }
    }
}

// Registers marker-decorated arrow images under every arrow identifier, makes the primary arrow
// current, and compares per-identifier image bytes and the global fingerprint before and after. It
// then re-registers each identifier's own snapshot and makes the primary current again.
void SystemCursorController::validateOverrideWorks(std::int32_t connectionID) {
    const auto primary = primaryIdentifier(CursorRole::arrow);
    if (!primary)
        return;
    const auto referenceIt = snapshots_.find(*primary);
    if (referenceIt == snapshots_.end())
        return;
    const CursorSnapshot reference = referenceIt->second;

    const auto before = cursorBytesForArrowIdentifiers(connectionID);
    const auto globalBefore = runtime_.currentCursorFingerprint(connectionID);
    AppLog::info("validateOverrideWorks start: arrowAliasesWithBytes=" + std::to_string(before.size()));

    const auto decorated = CursorRenderer::decoratePayload(reference, overrideTestMarker(),
                                                           CursorTemplate::arrow, false, false, false);
    const auto& arrowIdentifiers = roleIdentifiers(CursorRole::arrow);
    for (const auto& identifier : arrowIdentifiers) {
        const auto own = snapshots_.find(identifier);
        // An identifier without its own snapshot borrows the primary's size, hot spot and frame
        // values for the test registration.
        const CursorSnapshot& snapshot = own != snapshots_.end() ? own->second : reference;
        runtime_.registerCursor(connectionID, identifier, snapshot, decorated.images, true, true);
    }
    if (const auto current = primaryIdentifier(CursorRole::arrow))
        runtime_.setRegisteredCursorNow(connectionID, *current);
    runtime_.refreshCursorDisplay(connectionID);

    const auto after = cursorBytesForArrowIdentifiers(connectionID);
    const auto globalAfter = runtime_.currentCursorFingerprint(connectionID);
    // Needs both fingerprints; if either is missing the global path counts as unchanged.
    const bool globalChanged = globalBefore && globalAfter && *globalBefore != *globalAfter;

    // Only identifiers with a captured snapshot are registered again here.
    for (const auto& identifier : arrowIdentifiers) {
        const auto own = snapshots_.find(identifier);
        if (own != snapshots_.end())
            runtime_.registerCursor(connectionID, identifier, own->second, own->second.images, true, true);
    }
    if (const auto current = primaryIdentifier(CursorRole::arrow))
        runtime_.setRegisteredCursorNow(connectionID, *current);
    runtime_.refreshCursorDisplay(connectionID);

    AppLog::info("validateOverrideWorks globalHashBefore=" + optionalText(globalBefore) +
                 " globalHashAfter=" + optionalText(globalAfter) +
                 " globalChanged=" + boolText(globalChanged));

    bool byteOverride = false;
    // Success needs one identifier present in both byte maps with different contents; identifiers
    // read only after the change do not count.
    for (const auto& [identifier, bytesBefore] : before) {
        const auto bytesAfter = after.find(identifier);
        if (bytesAfter != after.end() && bytesAfter->second != bytesBefore) {
            AppLog::info("validateOverrideWorks success via identifier " + identifier);
            byteOverride = true;
            break;
        }
    }
    if (!byteOverride)
        AppLog::warn("validateOverrideWorks failed: no byte-level cursor change detected");
    isVerifiedFunctional_ = byteOverride;
    isGlobalCursorPathEffective_ = globalChanged;
}

// Keeps the first occurrence in input order and drops empty strings. Example: {"b","","a","b"}
// gives {"b","a"}.
std::vector<std::string> SystemCursorController::deduplicated(const std::vector<std::string>& list) {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const auto& item : list) {
        if (item.empty() || !seen.insert(item).second)
            continue;
        result.push_back(item);
    }
    return result;
}

// Prefers the first role identifier that has a snapshot; with none captured it still returns the
// first in the list. Nullopt only for an empty list.
std::optional<std::string> SystemCursorController::primaryIdentifier(CursorRole role) const {
    const auto& list = roleIdentifiers(role);
    for (const auto& identifier : list)
        if (snapshots_.count(identifier) > 0)
            return identifier;
    if (list.empty())
        return std::nullopt;
    return list.front();
}

// Exact, case-sensitive match. An identifier listed under several roles gets the template of the
// first role in allCursorRoles order.
std::optional<CursorTemplate>
SystemCursorController::templateForIdentifier(const std::string& identifier) const {
    for (const CursorRole role : allCursorRoles) {
        const auto& list = roleIdentifiers(role);
        if (std::find(list.begin(), list.end(), identifier) != list.end())
            return templateFor(role);
    }
    return std::nullopt;
}

// The numbered form is parsed first, so it wins over the map; other names are looked up
// lowercased, so case does not matter there.
std::optional<std::int32_t> SystemCursorController::systemCursorID(const std::string& identifier) const {
    if (const auto id = CGSRuntime::numberedCursorID(identifier))
        return id;
    const auto found = systemCursorIDByName_.find(lowercased(identifier));
    if (found == systemCursorIDByName_.end())
        return std::nullopt;
    return found->second;
}

// Follows the order of kFinalArrowPreference, not the order of the arrow list, and matches
// case-sensitively.
std::string SystemCursorController::preferredFinalArrowIdentifier(const std::string& fallback) const {
    const auto& arrows = roleIdentifiers(CursorRole::arrow);
    for (const auto& candidate : kFinalArrowPreference)
        if (std::find(arrows.begin(), arrows.end(), candidate) != arrows.end())
            return candidate;
    return fallback;
}

// The result only holds identifiers whose image and bytes were obtained. A missing image function
// logs an error once per identifier and yields an empty map.
std::map<std::string, std::vector<std::uint8_t>>
SystemCursorController::cursorBytesForArrowIdentifiers(std::int32_t connectionID) const {
    std::map<std::string, std::vector<std::uint8_t>> bytesByIdentifier;
    for (const auto& identifier : roleIdentifiers(CursorRole::arrow)) {
        if (runtime_.createRegisteredCursorImageFn == nullptr) {
            AppLog::error("createRegisteredCursorImage unavailable: createRegisteredCursorImageFn is nil");
            continue;
        }
        const auto name = CGSRuntime::cursorNameArgument(identifier);
        // The hot spot written by the call is not used here.
        VDPoint hotSpot{0, 0};
        const cgs::OwnedRef<VDImageRef> image(
            name ? runtime_.createRegisteredCursorImageFn(connectionID, name->c_str(), &hotSpot) : nullptr);
        if (!image) {
            AppLog::warn("createRegisteredCursorImage returned nil for " + identifier);
            continue;
        }
        std::size_t length = 0;
        const std::uint8_t* bytes = VDImageGetBytes(image.get(), &length);
        if (bytes == nullptr)
            continue;
        // The bytes are copied into the map while the image is still held by image.
        bytesByIdentifier[identifier].assign(bytes, bytes + length);
    }
    return bytesByIdentifier;
}

} // namespace vd
