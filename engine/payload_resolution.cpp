// Which identifiers an apply touches and what each of them gets: a cached cape entry, the
// decorated captured snapshot, or a drawn template; and the one canonical arrow payload that
// stands in for weak arrow aliases. Nothing here talks to the window server.

#include "engine/system_cursor_controller.h"

#include "app/app_log.h"
#include "appearance/cursor_renderer.h"
#include "engine/number_format.h"
#include "engine/system_cursor_controller_detail.h"
#include "platform/platform.h"

#include <algorithm>
#include <set>

namespace vd {

using namespace cursor_detail;

namespace {

// Animated and busy cursors are never decorated.
const std::set<std::string> kAnimatedSystemCursorIdentifiers = {
    "com.apple.coregraphics.wait", "com.apple.cursor.4",  "com.apple.cursor.14",
    "com.apple.cursor.15",         "com.apple.cursor.16",
};

// Tried in this order, before the arrow role's own identifiers, when choosing the canonical arrow.
const std::vector<std::string> kCanonicalArrowCandidates = {
    "com.apple.coregraphics.GlobalCurrent",
    "com.apple.coregraphics.ConnectionCurrent",
    "com.apple.cursor.0",
    "com.apple.coregraphics.Arrow",
    "com.apple.cursor.100",
    "com.apple.coregraphics.ArrowS",
    "com.apple.cursor.6",
    "com.apple.coregraphics.ArrowCtx",
};

// Case-insensitive: an exact match in the set above or any of four substrings excludes.
// "com.apple.cursor.4" is excluded by the set, and "MyBusyCursor" lowers to "mybusycursor", which
// contains "busy".
bool isExcludedFromApply(const std::string& identifier) {
    const std::string lower = lowercased(identifier);
    return kAnimatedSystemCursorIdentifiers.count(lower) > 0 || contains(lower, "wait") ||
           contains(lower, "busy") || contains(lower, "progress") || contains(lower, "counting");
}

std::string payloadSummary(const std::string& identifier,
                           const SystemCursorController::ResolvedPayload& payload) {
    return "identifier=" + identifier + " source=" + payload.source +
           " size=" + sizeText(payload.snapshot.size) + " images=" + std::to_string(payload.images.size());
}

} // namespace

// Collects captured snapshot identifiers, then every role's identifiers, then the extras, dropping
// each excluded one before deduplication.
std::vector<std::string> SystemCursorController::targetIdentifiersForApply(
    const std::vector<std::string>& additionalIdentifiers) const {
    std::vector<std::string> candidates;
    for (const auto& entry : snapshots_)
        if (!isExcludedFromApply(entry.first))
            candidates.push_back(entry.first);
    for (const CursorRole role : allCursorRoles)
        for (const auto& identifier : roleIdentifiers(role))
            if (!isExcludedFromApply(identifier))
                candidates.push_back(identifier);
    for (const auto& identifier : additionalIdentifiers)
        if (!isExcludedFromApply(identifier))
            candidates.push_back(identifier);
    return deduplicated(candidates);
}

// Only size and hot spot come from the platform's reference cursor; one frame, zero duration and
// no images, which callers fill in.
CursorSnapshot SystemCursorController::syntheticSnapshot(CursorTemplate cursorTemplate) {
    const ReferenceCursorInfo info =
        Platform::current().graphics().referenceCursor(referenceCursorFor(cursorTemplate));
    CursorSnapshot snapshot;
    snapshot.size = info.size;
    snapshot.hotSpot = info.hotSpot;
    snapshot.frameCount = 1;
    snapshot.frameDuration = 0;
    return snapshot;
}

// Picks the first source that applies: a cached cape entry, unless template payloads are forced,
// cape payloads are off or none are cached; then the captured snapshot, decorated; then the drawn
// template. Nullopt when the identifier matches none of them.
std::optional<SystemCursorController::ResolvedPayload> SystemCursorController::resolveDirectPayload(
    const std::string& identifier, const std::optional<CursorMarker>& marker,
    const CapePayloads& capePayloads, bool useCapePayloads, bool forceTemplatePayloads) const {
    if (!forceTemplatePayloads && useCapePayloads && !capePayloads.empty()) {
        const auto cached = capePayloads.find(identifier);
        if (cached != capePayloads.end())
            return ResolvedPayload{cached->second.snapshot, cached->second.decodedImages(), "cape",
                                   identifier};
    }

    // Looked up first because it also decides whether the size heuristic runs.
    const auto template_ = templateForIdentifier(identifier);
    const auto captured = snapshots_.find(identifier);
    if (captured != snapshots_.end()) {
        bool isH = false;
        bool isV = false;
        bool isDiag = false;
        // Resize shape is guessed from size only when no template applies. 32x16: 32 > 20.8, so
        // horizontal; 24x24: neither side exceeds 1.3 times the other and both lie between 15 and
        // 35, so diagonal; 40x40: none.
        if (!template_) {
            const double w = captured->second.size.width;
            const double h = captured->second.size.height;
            isH = w > 1.3 * h;
            isV = h > 1.3 * w;
            if (!isH && !isV)
                isDiag = w > 15 && h > 15 && w < 35 && h < 35;
            if (isH || isV || isDiag)
                AppLog::info("resolveDirectPayload resize detection: " + identifier +
                             " size=" + sizeText(captured->second.size) + " isH=" + boolText(isH) +
                             " isV=" + boolText(isV) + " isDiag=" + boolText(isDiag));
        }
        auto decorated = decorations_.decorate(captured->second, marker, template_, isH, isV, isDiag);
        // Forcing template payloads only changes the source label here; the captured snapshot is
        // still used.
        return ResolvedPayload{std::move(decorated.snapshot), std::move(decorated.images),
                               forceTemplatePayloads ? "snapshot-template-safe" : "snapshot", identifier};
    }

    if (template_) {
        auto images = decorations_.undecoratedTemplateImages(*template_);
        // A template that draws nothing gives no payload.
        if (images.empty())
            return std::nullopt;
        CursorSnapshot synthetic = syntheticSnapshot(*template_);
        synthetic.images = std::move(images);
        // Templates are never treated as resize cursors here.
        auto decorated = decorations_.decorate(synthetic, marker, template_, false, false, false);
        return ResolvedPayload{std::move(decorated.snapshot), std::move(decorated.images), "template",
                               identifier};
    }
    return std::nullopt;
}

// The first strong payload among the deduplicated candidates wins; if none is strong, the first
// weak one that resolved is returned, and nullopt when no candidate resolves at all.
std::optional<SystemCursorController::ResolvedPayload>
SystemCursorController::resolveCanonicalArrowPayload(const std::optional<CursorMarker>& marker,
                                                     const CapePayloads& capePayloads, bool useCapePayloads,
                                                     bool forceTemplatePayloads) const {
    std::vector<std::string> candidates = kCanonicalArrowCandidates;
    const auto& arrows = roleIdentifiers(CursorRole::arrow);
    candidates.insert(candidates.end(), arrows.begin(), arrows.end());

    std::optional<ResolvedPayload> fallback;
    for (const auto& candidate : deduplicated(candidates)) {
        auto payload =
            resolveDirectPayload(candidate, marker, capePayloads, useCapePayloads, forceTemplatePayloads);
        if (!payload)
            continue;
        if (isStrongPayload(*payload)) {
            AppLog::info("Canonical arrow payload selected " + payloadSummary(candidate, *payload));
            return payload;
        }
        AppLog::warn("Rejected weak arrow payload " + payloadSummary(candidate, *payload));
        if (!fallback)
            fallback = std::move(payload);
    }
    if (fallback)
        AppLog::warn("Using fallback arrow payload " + payloadSummary(fallback->sourceIdentifier, *fallback));
    return fallback;
}

// Strong means at least two images and at least 24 by 30. A single-image 32x32 arrow is weak, as
// is a two-image 24x29 one.
bool SystemCursorController::isStrongPayload(const ResolvedPayload& payload) {
    return payload.images.size() >= 2 && payload.snapshot.size.width >= 24 &&
           payload.snapshot.size.height >= 30;
}

} // namespace vd
