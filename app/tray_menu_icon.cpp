/*
 * Builds the tray icon by turning a language and a cursor style into a badge and drawing it at
 * each tray pixel size. drawTrayIcon calls drawBadgeIcon once per size, and each call sizes a
 * canvas to the badge and hands it to the cursor marker drawing. TrayIconMemo keeps recent image
 * sets keyed by marker, in recency order.
 */
#include "app/tray_menu_icon.h"

#include "appearance/cursor_renderer.h"

namespace vd {

namespace {

// The marker drawing keeps this much clear at every edge of its canvas.
constexpr double kCanvasMargin = 0.5;

} // namespace

CursorMarker trayIconMarker(CursorStyle style, const InputLanguage& language) {
    // The system style yields no marker, so it falls through to the grey badge below, which still
    // carries the language's text.
    if (auto styled = marker(style, language))
        return *styled;
    return CursorMarker{language.badgeText,
                        Color::rgb(0.42, 0.42, 0.45),
                        Color::white(),
                        Color::white().withAlpha(0.85),
                        18,
                        1.0};
}

std::optional<Image> drawBadgeIcon(Graphics& graphics, const CursorMarker& marker, int pixels) {
    // A canvas just large enough for the badge, so that the badge fills the icon.
    const double side = marker.diameter + 2 * kCanvasMargin;
    const Size points{side, side};
    auto canvas = graphics.createCanvas(pixels, pixels, points);
    if (!canvas)
        return std::nullopt;
    CursorRenderer::drawMarker(*canvas, marker, points, std::nullopt, false, false, false);
    return canvas->makeImage();
}

std::vector<Image> drawTrayIcon(Graphics& graphics, const CursorMarker& marker) {
    std::vector<Image> pictures;
    for (const int pixels : kTrayIconPixelSizes)
        if (auto image = drawBadgeIcon(graphics, marker, pixels))
            pictures.push_back(std::move(*image));
    return pictures;
}

const std::vector<Image>& TrayIconMemo::icon(Graphics& graphics, const CursorMarker& marker) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == marker) {
            // splice relinks the hit to the front without copying its images. The returned
            // reference stays valid until that entry is evicted.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().second;
        }
    }
    entries_.emplace_front(marker, drawTrayIcon(graphics, marker));
    // Because the new entry is inserted first and the list is trimmed afterwards, a 17th distinct
    // marker evicts the one left unused longest.
    if (entries_.size() > kCapacity)
        entries_.pop_back();
    return entries_.front().second;
}

CursorMarker applicationIconMarker() {
    return trayIconMarker(CursorStyle::letterBadge, InputLanguage("en", "English", "en"));
}

} // namespace vd
