#pragma once
// Drawing: bitmap canvases with their own pixel density, ovals, images, bold text, PNG, and
// the system's reference cursors (arrow, I-beam, pointing hand).

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vd {

enum class ReferenceCursor { Arrow, IBeam, PointingHand };

struct ReferenceCursorInfo {
    Size size;     // points
    Point hotSpot; // points from the top-left corner
};

// A bitmap being drawn. Coordinates are points, origin at the bottom left, y growing
// upwards; one point is pixelsWide / size.width pixels across. Drawing is anti-aliased
// and composites source-over. The canvas starts fully transparent.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual Size size() const = 0;
    virtual int pixelsWide() const = 0;
    virtual int pixelsHigh() const = 0;

    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    virtual void fillOval(const Rect& rect, const Color& color) = 0;
    virtual void strokeOval(const Rect& rect, const Color& color, double lineWidth) = 0;
    // Draws the whole image scaled into `destination`.
    virtual void drawImage(const Image& image, const Rect& destination) = 0;
    // Draws a reference cursor's picture scaled into `destination`, crisp at any density.
    virtual void drawReferenceCursor(ReferenceCursor cursor, const Rect& destination) = 0;
    // Size in points of `text` set in the bold system font of `fontSize` points.
    virtual Size measureText(const std::string& text, double fontSize) = 0;
    // Draws `text` in the bold system font, starting at the rectangle's top left.
    virtual void drawText(const std::string& text, const Rect& rect, double fontSize, const Color& color) = 0;

    // The pixels drawn so far (RGBA, premultiplied); nothing if they cannot be read.
    virtual std::optional<Image> makeImage() const = 0;
};

// The largest width or height, in pixels, of a canvas that createCanvas makes.
inline constexpr int kMaxCanvasSide = 16384;

// True for the dimensions createCanvas accepts: 1...kMaxCanvasSide pixels each way over a
// finite, positive size in points.
inline bool isAcceptableCanvas(int pixelsWide, int pixelsHigh, Size points) {
    return pixelsWide > 0 && pixelsHigh > 0 && pixelsWide <= kMaxCanvasSide && pixelsHigh <= kMaxCanvasSide &&
           points.width > 0 && points.height > 0 && points.width < 1e9 && points.height < 1e9;
}

class Graphics {
public:
    virtual ~Graphics() = default;

    // A transparent canvas of the given pixel dimensions covering `points`; null when it
    // cannot be made (non-positive or absurd dimensions, no memory).
    virtual std::unique_ptr<Canvas> createCanvas(int pixelsWide, int pixelsHigh, Size points) = 0;

    virtual std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) = 0;
    virtual std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) = 0;

    // Size and hot spot of a reference cursor, in points.
    virtual ReferenceCursorInfo referenceCursor(ReferenceCursor cursor) const = 0;
};

} // namespace vd
