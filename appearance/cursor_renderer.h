#pragma once
// Puts markers onto cursor images: the badge drawing itself, the decoration of captured
// cursor snapshots, and pictures of the reference cursors with or without a marker.

#include "appearance/cursor_marker.h"
#include "engine/cursor_snapshot.h"
#include "platform/graphics.h"

#include <optional>
#include <vector>

namespace vd {

class CursorRenderer {
  public:
    // A decorated cursor: `snapshot` describes it (enlarged size; hot spot, frame count and
    // frame duration of the input; the input's undecorated images), `images` holds the
    // decorated frames, one per input image that could be drawn, in input order.
    struct DecoratedPayload {
        CursorSnapshot snapshot;
        std::vector<Image> images;
    };

    // Enlarges the snapshot's canvas to the right and downwards so that the badge fits,
    // redraws every image at its own pixel density with the marker in it. Without a marker
    // the snapshot comes back as it is. Never fails as a whole; frames that cannot be drawn
    // are left out.
    static DecoratedPayload decoratePayload(const CursorSnapshot& snapshot,
                                            const std::optional<CursorMarker>& marker,
                                            std::optional<CursorTemplate> cursorTemplate,
                                            bool isHorizontalResize, bool isVerticalResize,
                                            bool isDiagonalResize);

    // The reference cursor's picture at `scale` pixels per point, with the marker drawn in
    // when one is given. Nothing when no bitmap can be made at that scale.
    static std::optional<Image> render(ReferenceCursor cursor, const std::optional<CursorMarker>& marker,
                                       double scale);

    // The template's reference cursor rendered at 1x, 2x, 5x and 10x, in that order; scales
    // that fail are left out.
    static std::vector<Image> fallbackImages(CursorTemplate cursorTemplate,
                                             const std::optional<CursorMarker>& marker);

    // Draws the marker as a round badge into `canvas`, whose size in points is `canvasSize`:
    // beside and below the cursor's visible pixels (`preferredBounds`, when known), moved
    // further out for resize cursors, kept inside the canvas and, where it can be, off the
    // cursor's own pixels. Coordinates are points, origin bottom left, y up.
    static void drawMarker(Canvas& canvas, const CursorMarker& marker, Size canvasSize,
                           const std::optional<Rect>& preferredBounds, bool isHorizontalResize,
                           bool isVerticalResize, bool isDiagonalResize);

    // The bounding box, in canvas points, of the image's pixels whose alpha byte is not zero,
    // for the image drawn into `drawnInto`; nothing for an image without such pixels or
    // without an alpha byte to read.
    static std::optional<Rect> preferredBounds(const Image& image, const Rect& drawnInto);
};

} // namespace vd
