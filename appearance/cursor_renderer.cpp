/*
 * Draws round language badges onto cursor pictures. decoratePayload enlarges each captured frame's
 * canvas, finds the frame's visible pixels with preferredBounds, and passes them to drawMarker as
 * the shape to sit beside. render and fallbackImages draw the platform's reference cursors at
 * fixed scales, optionally with a badge. drawMarker chooses a side-or-centred placement from the
 * reference rectangle's shape, then nudges the badge away from the cursor's pixels, and finally
 * shrinks the text until it fits the disc.
 */
#include "appearance/cursor_renderer.h"

#include "platform/platform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vd {
namespace {

// Badge placement and text fitting.
constexpr double kCanvasInset = 0.5;
constexpr double kMinimumUsableSide = 4;
constexpr double kMinimumBadge = 10;
constexpr double kCentredWidthToHeight = 0.75;
constexpr double kCentredWidthToBadge = 0.95;
constexpr double kGapBelow = 2;
constexpr double kCentredExtraDrop = 10;
constexpr double kVerticalResizeDrop = 0.5;    // of the marker diameter
constexpr double kDiagonalResizeShift = 0.075; // of the marker diameter, both ways
constexpr double kCentredLeftOfMiddle = 0.35;  // of the badge
constexpr double kCentredShiftRight = 3;
constexpr double kSideGap = 0.09; // of the badge
constexpr double kMinimumSideGap = 1.5;
constexpr double kHorizontalResizeGap = 5;
constexpr double kPlainCursorGap = 5;
constexpr double kKeepClearStepRight = 0.14; // of the badge
constexpr double kKeepClearStepDown = 0.18;  // of the badge
constexpr int kKeepClearPasses = 8;
constexpr double kFontToBadge = 0.54;
constexpr double kMinimumStartFont = 7;
constexpr double kSmallestFontBeforeStep = 5.5;
constexpr double kFontStep = 0.5;
constexpr double kTextWidthToBadge = 0.78;
constexpr double kTextHeightToBadge = 0.72;
// Small preferred bounds are grown before the badge is placed against them.
constexpr double kSmallBoundsSide = 10;
constexpr double kSmallBoundsGrowth = 2;

// The scales of the reference-cursor pictures made when nothing was captured.
constexpr double kFallbackScales[] = {1, 2, 5, 10};

// A pixel count for `points` at `density`: at least 1; nothing when not a finite number
// within the integer range.
std::optional<int> pixelCount(double points, double density) {
    // Example: 32.5 points at density 2 gives 65 pixels. A zero size gives 0, which is raised to
    // 1. Infinity fails the range test and NaN fails the first test.
    const double pixels = std::ceil(points * density);
    if (std::isnan(pixels) || pixels >= static_cast<double>(INT_MAX) ||
        pixels <= static_cast<double>(INT_MIN))
        return std::nullopt;
    return std::max(1, static_cast<int>(pixels));
}

Rect clampedInto(const Rect& usable, double x, double y, double d) {
    // min is applied before max, so when usable is narrower than d the square is pinned to the
    // usable minimum edge rather than centred.
    x = std::max(usable.minX(), std::min(usable.maxX() - d, x));
    y = std::max(usable.minY(), std::min(usable.maxY() - d, y));
    return {x, y, d, d};
}

// The rectangle the badge is placed against.
Rect referenceRect(const Rect& canvas, const std::optional<Rect>& preferred) {
    if (!preferred)
        return canvas;
    // Bounds of at least 10 by 10 are used as given. Smaller bounds grow by 2 on every side and
    // are clipped to the canvas; for example, 4 by 6 at (3,3) becomes 8 by 10 at (1,1).
    if (preferred->width() >= kSmallBoundsSide && preferred->height() >= kSmallBoundsSide)
        return preferred->isEmpty() ? canvas : *preferred;
    const auto grown = preferred->insetBy(-kSmallBoundsGrowth, -kSmallBoundsGrowth).intersection(canvas);
    return grown && !grown->isEmpty() ? *grown : canvas;
}

// Offset of the byte that holds a pixel's alpha, for the layouts that have one.
std::optional<int> alphaOffset(AlphaInfo layout) {
    // These offsets assume four bytes per pixel. Layouts without an alpha byte give nothing, and
    // preferredBounds then gives up.
    switch (layout) {
    case AlphaInfo::PremultipliedFirst:
    case AlphaInfo::First:
    case AlphaInfo::NoneSkipFirst:
        return 0;
    case AlphaInfo::PremultipliedLast:
    case AlphaInfo::Last:
    case AlphaInfo::NoneSkipLast:
        return 3;
    case AlphaInfo::None:
    case AlphaInfo::Only:
        return std::nullopt;
    }
    return std::nullopt;
}

ReferenceCursor referenceCursorOf(CursorTemplate cursorTemplate) {
    switch (cursorTemplate) {
    case CursorTemplate::arrow:
        return ReferenceCursor::Arrow;
    case CursorTemplate::iBeam:
        return ReferenceCursor::IBeam;
    case CursorTemplate::pointingHand:
        return ReferenceCursor::PointingHand;
    }
    // Reached only for a value outside the enumeration.
    return ReferenceCursor::Arrow;
}

} // namespace

void CursorRenderer::drawMarker(Canvas& canvas, const CursorMarker& marker, Size canvasSize,
                                const std::optional<Rect>& preferredBounds, bool isHorizontalResize,
                                bool isVerticalResize, bool isDiagonalResize) {
    const Rect whole{0, 0, canvasSize.width, canvasSize.height};
    const Rect usable = whole.insetBy(kCanvasInset, kCanvasInset);
    // The negated comparisons also reject NaN sizes, not just small ones.
    if (!(usable.width() > kMinimumUsableSide) || !(usable.height() > kMinimumUsableSide))
        return;

    const double markerDiameter = marker.diameter;
    // Example: a usable area of 30 by 40 with an 18-point marker gives 18. A 6-point-wide area
    // gives 10, which is wider than the area, so clampedInto pins the badge at the edge.
    const double d =
        std::min(std::max(std::min(usable.width(), usable.height()), kMinimumBadge), markerDiameter);
    const Rect reference = referenceRect(whole, preferredBounds);
    // A reference 6 wide and 20 high is centred (6 < 15). A 20 by 20 reference with an 18-point
    // badge is not (20 ≥ 17.1).
    const bool isCentred = reference.width() < kCentredWidthToHeight * reference.height() ||
                           reference.width() < kCentredWidthToBadge * d;

    double drop = d * 0.5 + kGapBelow;
    if (isCentred)
        drop += kCentredExtraDrop;
    if (isVerticalResize)
        drop += markerDiameter * kVerticalResizeDrop;
    if (isDiagonalResize)
        drop += markerDiameter * kDiagonalResizeShift;
    // Coordinates are y-up and badge rectangles are given by their bottom-left corner. With d = 18
    // and no extras, drop = 11, so the badge spans 11 below to 7 above the reference's bottom
    // edge, and its centre sits 2 points under that edge.
    const double y = reference.minY() - drop;

    double x = 0;
    if (isCentred) {
        x = reference.midX() - kCentredLeftOfMiddle * d + kCentredShiftRight;
    } else {
        double gap = std::max(kSideGap * d, kMinimumSideGap);
        if (isHorizontalResize)
            gap += kHorizontalResizeGap;
        if (isDiagonalResize)
            gap += markerDiameter * kDiagonalResizeShift;
        if (!isHorizontalResize && !isVerticalResize && !isDiagonalResize)
            gap += kPlainCursorGap;
        // Example, a plain cursor with d = 18: gap = max(1.62, 1.5) + 5 = 6.62 points to the right
        // of the visible pixels.
        x = reference.maxX() + gap;
    }

    Rect badge = clampedInto(usable, x, y, d);
    if (preferredBounds) {
        // Each pass first tries a step right of 0.14 d (2.52 points at 18) and keeps it if that
        // clears the pixels; otherwise it steps down 0.18 d and tries again. Clamping can stop
        // these steps at the usable edge, so after eight passes the badge may still overlap.
        for (int pass = 0; pass < kKeepClearPasses; ++pass) {
            if (!badge.intersects(*preferredBounds))
                break;
            const Rect right = clampedInto(usable, badge.minX() + kKeepClearStepRight * d, badge.minY(), d);
            if (!right.intersects(*preferredBounds)) {
                badge = right;
                break;
            }
            badge = clampedInto(usable, badge.minX(), badge.minY() - kKeepClearStepDown * d, d);
        }
    }

    canvas.fillOval(badge, marker.fillColor);
    if (marker.borderWidth > 0)
        canvas.strokeOval(badge, marker.borderColor, marker.borderWidth);

    if (!marker.text)
        return;
    const std::string& text = *marker.text;
    // An 18-point badge starts at 9.72; a badge under about 13 points starts at 7.
    double fontSize = std::max(badge.width() * kFontToBadge, kMinimumStartFont);
    Size measured = canvas.measureText(text, fontSize);
    // At 0.5 per step, text on an 18-point badge shrinks until it is within 14.04 wide and 12.96
    // high. Shrinking stops once the size reaches 5.5 or less, even if the text still does not
    // fit.
    while (fontSize > kSmallestFontBeforeStep && (measured.width > badge.width() * kTextWidthToBadge ||
                                                  measured.height > badge.height() * kTextHeightToBadge)) {
        fontSize -= kFontStep;
        measured = canvas.measureText(text, fontSize);
    }
    // The measured box is centred on the badge, so text of any length stays centred.
    canvas.drawText(text,
                    {badge.midX() - measured.width / 2, badge.midY() - measured.height / 2, measured.width,
                     measured.height},
                    fontSize, marker.textColor);
}

std::optional<Rect> CursorRenderer::preferredBounds(const Image& image, const Rect& drawnInto) {
    const auto offset = alphaOffset(image.alphaInfo());
    if (!offset)
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    const int bytesPerRow = image.bytesPerRow();
    const auto& bytes = image.bytes();
    // The buffer must hold every full row before any alpha byte is read.
    if (width < 1 || height < 1 || bytesPerRow < 1 ||
        bytes.size() < static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(height))
        return std::nullopt;

    // Only whole pixels inside a row are read, so short rows never reach past the data.
    const int columns = std::min(width, bytesPerRow / 4);
    // The sentinels are replaced by the first visible pixel found. maxRow still at -1 after the
    // scan means no pixel had non-zero alpha.
    int minColumn = INT_MAX, maxColumn = -1, minRow = INT_MAX, maxRow = -1;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* alpha = bytes.data() + static_cast<std::size_t>(row) * bytesPerRow + *offset;
        int first = -1;
        int last = -1;
        for (int column = 0; column < columns; ++column, alpha += 4) {
            if (*alpha != 0) {
                if (first < 0)
                    first = column;
                last = column;
            }
        }
        if (first < 0)
            continue;
        minColumn = std::min(minColumn, first);
        maxColumn = std::max(maxColumn, last);
        minRow = std::min(minRow, row);
        // Rows are scanned in increasing order, so the last row with a visible pixel is the
        // largest.
        maxRow = row;
    }
    if (maxRow < 0)
        return std::nullopt;

    // Image rows count from the top while canvas y counts up, so row 0 maps to the rectangle's
    // top. Example: a 64-pixel frame drawn into 32 points at y = 0 gives py = 0.5, and rows 10 to
    // 20 map to 21.5 through 27.
    const double px = drawnInto.width() / width;
    const double py = drawnInto.height() / height;
    const double left = drawnInto.minX() + px * minColumn;
    const double right = drawnInto.minX() + px * (maxColumn + 1);
    const double bottom = drawnInto.maxY() - py * (maxRow + 1);
    const double top = drawnInto.maxY() - py * minRow;
    // A single visible pixel still yields a box at least 1 point wide and high before clipping to
    // drawnInto.
    const Rect bounds{left, bottom, std::max(right - left, 1.0), std::max(top - bottom, 1.0)};
    return bounds.intersection(drawnInto);
}

CursorRenderer::DecoratedPayload
CursorRenderer::decoratePayload(const CursorSnapshot& snapshot, const std::optional<CursorMarker>& marker,
                                std::optional<CursorTemplate> cursorTemplate, bool isHorizontalResize,
                                bool isVerticalResize, bool isDiagonalResize) {
    // Without a marker, both the description and the frames are the input's own images.
    if (!marker)
        return {snapshot, snapshot.images};

    const double w = snapshot.size.width;
    const double h = snapshot.size.height;
    const double diameter = marker->diameter;

    double padRight = 0;
    // Each case only raises the padding, never lowers it. Example: 18-point badge on a plain 32 by
    // 32 arrow: right padding 0, bottom 11, canvas 32 by 43; as an I-beam: 26 and 30, canvas 58 by
    // 62.
    double padBottom = diameter * 0.5 + 2;
    auto atLeast = [&](double right, double bottom) {
        padRight = std::max(padRight, right);
        padBottom = std::max(padBottom, bottom);
    };
    if (cursorTemplate == CursorTemplate::iBeam || cursorTemplate == CursorTemplate::pointingHand)
        atLeast(diameter + 8, diameter + 12);
    if (isHorizontalResize)
        atLeast(diameter + 10, diameter + 2);
    if (isVerticalResize)
        atLeast(diameter + 2, diameter + 12);
    if (isDiagonalResize)
        atLeast(diameter + 8, diameter + 8);
    // This guarantees the canvas is at least the diameter plus 6 on each axis; a 10 by 10 cursor
    // grows to 24 by 24 even with no other case.
    atLeast(diameter + 6 - w, diameter + 6 - h);

    const Size enlarged{w + padRight, h + padBottom};
    // The source is placed at y = padBottom in y-up points, so the added padding lies below and to
    // the right of the original picture.
    const Rect sourceRect{0, padBottom, w, h};

    DecoratedPayload result;
    result.snapshot = {enlarged, snapshot.hotSpot, snapshot.frameCount, snapshot.frameDuration,
                       snapshot.images};
    Graphics& graphics = Platform::current().graphics();
    for (const Image& source : snapshot.images) {
        // Each frame keeps its own density: a 64-pixel frame of a 32-point cursor gives 2.
        // Densities below 1, or a zero snapshot size, count as 1.
        const double densityX = std::max(w > 0 ? source.width() / w : 1.0, 1.0);
        const double densityY = std::max(h > 0 ? source.height() / h : 1.0, 1.0);
        const auto pixelsWide = pixelCount(enlarged.width, densityX);
        const auto pixelsHigh = pixelCount(enlarged.height, densityY);
        if (!pixelsWide || !pixelsHigh)
            continue;
        auto canvas = graphics.createCanvas(*pixelsWide, *pixelsHigh, enlarged);
        if (!canvas)
            continue;
        canvas->drawImage(source, sourceRect);
        // The visible bounds are measured per frame, so animated frames whose shapes differ each
        // get their own placement.
        drawMarker(*canvas, *marker, enlarged, preferredBounds(source, sourceRect), isHorizontalResize,
                   isVerticalResize, isDiagonalResize);
        if (auto image = canvas->makeImage())
            result.images.push_back(std::move(*image));
    }
    return result;
}

std::optional<Image> CursorRenderer::render(ReferenceCursor cursor, const std::optional<CursorMarker>& marker,
                                            double scale) {
    Graphics& graphics = Platform::current().graphics();
    const Size size = graphics.referenceCursor(cursor).size;
    const auto pixelsWide = pixelCount(size.width, scale);
    const auto pixelsHigh = pixelCount(size.height, scale);
    if (!pixelsWide || !pixelsHigh)
        return std::nullopt;
    auto canvas = graphics.createCanvas(*pixelsWide, *pixelsHigh, size);
    if (!canvas)
        return std::nullopt;
    const Rect whole{0, 0, size.width, size.height};
    // The canvas is cleared first, so the reference cursor is drawn onto transparency.
    canvas->fillRect(whole, Color::clear());
    canvas->drawReferenceCursor(cursor, whole);
    if (marker)
        drawMarker(*canvas, *marker, size, std::nullopt, false, false, false);
    return canvas->makeImage();
}

std::vector<Image> CursorRenderer::fallbackImages(CursorTemplate cursorTemplate,
                                                  const std::optional<CursorMarker>& marker) {
    std::vector<Image> images;
    // A scale whose bitmap cannot be made is skipped, so the vector can be shorter than the scale
    // list, and it stays in ascending scale order.
    for (double scale : kFallbackScales)
        if (auto image = render(referenceCursorOf(cursorTemplate), marker, scale))
            images.push_back(std::move(*image));
    return images;
}

} // namespace vd
