/*
 * Memoizes CursorRenderer::decoratePayload per marker, keeping up to kRememberedMarkers markers
 * and evicting the least recently used one, and draws each template's undecorated images once.
 * Both public calls first run followDrawingService, which drops every entry when the platform's
 * graphics object is no longer the one seen before. A hit needs the same floating values bit for
 * bit and the same image objects, not merely equal pixels. All searches are linear.
 */
#include "engine/decoration_memo.h"

#include "platform/platform.h"

#include <algorithm>
#include <bit>

namespace vd {
namespace {

// Numbers compared bit for bit: -0 and 0 may draw or register differently, NaN never matches.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) && a == a;
}

bool sameColor(const Color& a, const Color& b) {
    return sameBits(a.red, b.red) && sameBits(a.green, b.green) && sameBits(a.blue, b.blue) &&
           sameBits(a.alpha, b.alpha);
}

bool sameMarker(const CursorMarker& a, const CursorMarker& b) {
    return a.text == b.text && sameColor(a.fillColor, b.fillColor) && sameColor(a.textColor, b.textColor) &&
           sameColor(a.borderColor, b.borderColor) && sameBits(a.diameter, b.diameter) &&
           sameBits(a.borderWidth, b.borderWidth);
}

// The same values and the very same images.
bool sameSource(const CursorSnapshot& a, const CursorSnapshot& b) {
    // The four-iterator std::equal also fails when the frame counts differ; images match only by
    // object identity.
    return a.frameCount == b.frameCount && sameBits(a.frameDuration, b.frameDuration) &&
           sameBits(a.size.width, b.size.width) && sameBits(a.size.height, b.size.height) &&
           sameBits(a.hotSpot.x, b.hotSpot.x) && sameBits(a.hotSpot.y, b.hotSpot.y) &&
           std::equal(a.images.begin(), a.images.end(), b.images.begin(), b.images.end(),
                      [](const Image& x, const Image& y) { return x.isSameObject(y); });
}

} // namespace

// The graphics object's address is the key; useClock_ keeps counting across the reset.
void DecorationMemo::followDrawingService() {
    const Graphics* current = &Platform::current().graphics();
    if (current == drawnWith_)
        return;
    drawnWith_ = current;
    markers_.clear();
    templateImages_ = {};
}

// On a miss with four markers held, the one with the smallest lastUse is erased: with stamps 3, 7,
// 5 and 9 the marker stamped 3 goes. Every lookup, hit or new, takes the next clock value.
DecorationMemo::ForMarker& DecorationMemo::entriesFor(const CursorMarker& marker) {
    auto found = std::find_if(markers_.begin(), markers_.end(),
                              [&](const ForMarker& entries) { return sameMarker(entries.marker, marker); });
    if (found == markers_.end()) {
        if (markers_.size() >= kRememberedMarkers)
            markers_.erase(
                std::min_element(markers_.begin(), markers_.end(),
                                 [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; }));
        found = markers_.insert(markers_.end(), ForMarker{marker, {}, 0});
    }
    found->lastUse = ++useClock_;
    return *found;
}

CursorRenderer::DecoratedPayload DecorationMemo::decorate(const CursorSnapshot& snapshot,
                                                          const std::optional<CursorMarker>& marker,
                                                          std::optional<CursorTemplate> cursorTemplate,
                                                          bool isHorizontalResize, bool isVerticalResize,
                                                          bool isDiagonalResize) {
    // Without a marker nothing is cached; the renderer is called directly.
    if (!marker)
        return CursorRenderer::decoratePayload(snapshot, marker, cursorTemplate, isHorizontalResize,
                                               isVerticalResize, isDiagonalResize);
    followDrawingService();
    ForMarker& entries = entriesFor(*marker);
    for (const Decorated& known : entries.cursors)
        if (known.cursorTemplate == cursorTemplate && known.isHorizontalResize == isHorizontalResize &&
            known.isVerticalResize == isVerticalResize && known.isDiagonalResize == isDiagonalResize &&
            sameSource(known.source, snapshot))
            return known.result;

    auto result = CursorRenderer::decoratePayload(snapshot, marker, cursorTemplate, isHorizontalResize,
                                                  isVerticalResize, isDiagonalResize);
    // Kept only when every source frame came back as an image, so a partly failed draw is tried
    // again on the next call.
    if (result.images.size() == snapshot.images.size()) {
        // At the limit the whole list is dropped rather than one entry, so the new result starts
        // it afresh.
        if (entries.cursors.size() >= kMaxCursorsPerMarker)
            entries.cursors.clear();
        entries.cursors.push_back(Decorated{snapshot, cursorTemplate, isHorizontalResize, isVerticalResize,
                                            isDiagonalResize, result});
    }
    return result;
}

std::vector<Image> DecorationMemo::undecoratedTemplateImages(CursorTemplate cursorTemplate) {
    followDrawingService();
    // Indexed by the enum's value, matching the three-slot array. An empty vector means not yet
    // drawn, so a draw that returns nothing is repeated on each call.
    std::vector<Image>& images = templateImages_[static_cast<std::size_t>(cursorTemplate)];
    if (images.empty())
        images = CursorRenderer::fallbackImages(cursorTemplate, std::nullopt);
    return images;
}

} // namespace vd
