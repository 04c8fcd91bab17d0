// A small deterministic software rasteriser: premultiplied RGBA pixels, polygons filled with
// exact horizontal coverage on four sub-scanlines per pixel row, ovals as fine polygons,
// images scaled by nearest sampling, and text as one filled box per character with fixed
// metrics. Every result depends on the inputs alone.

#include "platform/image_pixels.h"
#include "platform/qt/qt_png.h"
#include "platform/reference_cursor_shapes.h"
#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vd::sim {
namespace {

// Fixed text metrics, as fractions of the font size.
constexpr double kCharacterAdvance = 0.6;
// measureText's height is this fraction of the font size; 10-point text measures 12 points high.
constexpr double kLineHeight = 1.2;

// Each pixel row is sampled at y = row + 0.125, 0.375, 0.625 and 0.875, and each span adds a
// quarter weight. Vertical coverage is therefore quantised to quarters, while horizontal coverage
// within a sample line is exact.
constexpr int kSubScanlines = 4;

// A point in pixels, y growing downwards from the top-left corner of the bitmap.
struct DevicePoint {
    double x;
    double y;
};
using Contour = std::vector<DevicePoint>;

// Counts the bytes that are not UTF-8 continuation bytes (high bits 10), which is one per code
// point in well-formed UTF-8; a two-byte "é" counts once.
std::size_t codePointCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Maps 0–1 to 0–255 with rounding, clamping out-of-range values; NaN and both infinities become 0.
// Example: 0.5 gives 127.5 + 0.5, which truncates to 128.
std::uint8_t toByte(double unit) {
    return static_cast<std::uint8_t>(std::clamp(std::isfinite(unit) ? unit : 0.0, 0.0, 1.0) * 255.0 + 0.5);
}

// Points have y growing upwards from the bottom-left, while pixels have y growing down; toDevice
// flips between them, so a point at y equal to the points height lands on pixel row 0. pixels_ is
// packed row-major, four premultiplied bytes per pixel.
class SimCanvas final : public Canvas {
  public:
    // The scale is pixels per point on each axis, so 200 pixels over 100 points gives 2. Pixels
    // start all zero, and coverage_ has one slot more than there are columns, for addSpan's last
    // column.
    SimCanvas(int pixelsWide, int pixelsHigh, Size points)
        : width_(pixelsWide), height_(pixelsHigh), points_(points), scaleX_(pixelsWide / points.width),
          scaleY_(pixelsHigh / points.height),
          pixels_(static_cast<std::size_t>(pixelsWide) * 4 * static_cast<std::size_t>(pixelsHigh), 0),
          coverage_(static_cast<std::size_t>(pixelsWide) + 1, 0.0) {}

    Size size() const override { return points_; }
    int pixelsWide() const override { return width_; }
    int pixelsHigh() const override { return height_; }

    void fillRect(const Rect& rect, const Color& color) override { fill({rectContour(rect)}, color); }

    void fillOval(const Rect& rect, const Color& color) override {
        if (rect.isEmpty())
            return;
        fill({ovalContour(rect, false)}, color);
    }

    void strokeOval(const Rect& rect, const Color& color, double lineWidth) override {
        // The negated test also turns away a NaN width.
        if (!(lineWidth > 0))
            return;
        const Rect outer = rect.insetBy(-lineWidth / 2, -lineWidth / 2);
        const Rect inner = rect.insetBy(lineWidth / 2, lineWidth / 2);
        if (outer.isEmpty())
            return;
        std::vector<Contour> contours{ovalContour(outer, false)};
        // The inner oval runs the other way round, so under non-zero winding its inside sums to
        // zero and stays unpainted, leaving a ring. With no inner oval, the outer one is filled
        // solid.
        if (!inner.isEmpty())
            contours.push_back(ovalContour(inner, true));
        fill(contours, color);
    }

    void drawImage(const Image& image, const Rect& destination) override {
        if (destination.isEmpty())
            return;
        const double left = destination.minX() * scaleX_;
        const double top = (points_.height - destination.maxY()) * scaleY_;
        const double right = destination.maxX() * scaleX_;
        const double bottom = (points_.height - destination.minY()) * scaleY_;
        // A pixel is drawn when its centre lies in [left, right): ceil(left − 0.5) is the first
        // index whose centre i + 0.5 is at least left. Example: left 2.3 and right 5.5 give
        // columns 2 to 4.
        const int column0 = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
        const int column1 = std::min(width_, static_cast<int>(std::ceil(right - 0.5)));
        const int row0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
        const int row1 = std::min(height_, static_cast<int>(std::ceil(bottom - 0.5)));
        if (column0 >= column1 || row0 >= row1)
            return;

        // Premultiplied-last images are read in place with their own row stride. Others are
        // converted by premultipliedRgba, whose rows are taken as packed width × 4 bytes.
        const bool isReady = image.alphaInfo() == AlphaInfo::PremultipliedLast;
        const std::vector<std::uint8_t> converted =
            isReady ? std::vector<std::uint8_t>{} : premultipliedRgba(image);
        const std::uint8_t* source = isReady ? image.bytes().data() : converted.data();
        const std::size_t sourceRowBytes = isReady ? static_cast<std::size_t>(image.bytesPerRow())
                                                   : static_cast<std::size_t>(image.width()) * 4;

        // Nearest sampling: the source byte offset of every destination column, worked out once.
        const double stepX = image.width() / (right - left);
        const double stepY = image.height() / (bottom - top);
        std::vector<std::size_t> sourceOffsets;
        sourceOffsets.reserve(static_cast<std::size_t>(column1 - column0));
        // The source column is the distance from left to the destination pixel's centre, times the
        // width ratio, truncated and clamped. Example: a 4-pixel image over 8 columns from left 0
        // maps column 3 (centre 3.5 × 0.5 = 1.75) to source column 1.
        for (int column = column0; column < column1; ++column) {
            const int sourceColumn =
                std::clamp(static_cast<int>((column + 0.5 - left) * stepX), 0, image.width() - 1);
            sourceOffsets.push_back(static_cast<std::size_t>(sourceColumn) * 4);
        }
        for (int row = row0; row < row1; ++row) {
            const int sourceRow =
                std::clamp(static_cast<int>((row + 0.5 - top) * stepY), 0, image.height() - 1);
            const std::uint8_t* sourceLine = source + sourceRowBytes * static_cast<std::size_t>(sourceRow);
            std::uint8_t* target = pixel(column0, row);
            for (std::size_t offset : sourceOffsets) {
                const std::uint8_t* s = sourceLine + offset;
                // Fully transparent source pixels leave the target untouched.
                if (s[3] != 0)
                    blend(target, s[0], s[1], s[2], s[3]);
                target += 4;
            }
        }
    }

    void drawReferenceCursor(ReferenceCursor cursor, const Rect& destination) override {
        if (destination.isEmpty())
            return;
        // Outline points are in cursor units with y growing down from the destination's top. Each
        // point is scaled to the destination size in points, then by the canvas scale.
        const Size cursorSize = referenceCursorInfo(cursor).size;
        const auto& outline = referenceCursorOutline(cursor);
        const double unitX = destination.width() / cursorSize.width;
        const double unitY = destination.height() / cursorSize.height;
        const double top = points_.height - destination.maxY();
        auto placed = [&](double shiftX, double shiftY) {
            Contour contour;
            contour.reserve(outline.size());
            for (const Point& p : outline)
                contour.push_back({(destination.minX() + (p.x + shiftX) * unitX) * scaleX_,
                                   (top + (p.y + shiftY) * unitY) * scaleY_});
            return contour;
        };
        // The light rim as the body shifted half a rim width each way, then the dark body.
        const double rim = kReferenceCursorRimWidth / 2;
        // The four copies are translations of one outline and so wind the same way; filled
        // together they cover wherever any copy does. The black body drawn over them leaves only a
        // band of white showing around it.
        fill({placed(-rim, 0), placed(rim, 0), placed(0, -rim), placed(0, rim)}, Color::white());
        fill({placed(0, 0)}, Color::black());
    }

    // Example: "abc" at font size 10 measures 3 × 0.6 × 10 = 18 wide and 12 high.
    Size measureText(const std::string& text, double fontSize) override {
        return {static_cast<double>(codePointCount(text)) * kCharacterAdvance * fontSize,
                kLineHeight * fontSize};
    }

    // Spaces take an advance but draw nothing, and continuation bytes are skipped so that each
    // code point takes one cell. Each box is two thirds of a cell wide and starts a sixth of a
    // cell in, which centres it. Example: at size 10 with minX 0, the cell of character 2 runs
    // from 12 to 18 and its box from 13 to 17.
    void drawText(const std::string& text, const Rect& rect, double fontSize, const Color& color) override {
        std::vector<Contour> boxes;
        std::size_t index = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if ((byte & 0xC0) == 0x80)
                continue;
            if (byte != ' ') {
                const double x =
                    rect.minX() + (static_cast<double>(index) + 1.0 / 6) * kCharacterAdvance * fontSize;
                const double baseline = rect.maxY() - 1.0 * fontSize;
                boxes.push_back(
                    rectContour({x, baseline, kCharacterAdvance * fontSize * 2 / 3, 0.7 * fontSize}));
            }
            ++index;
        }
        fill(boxes, color);
    }

    std::optional<Image> makeImage() const override {
        // pixels_ is packed, so the stride is width × 4.
        return Image::make(width_, height_, width_ * 4, AlphaInfo::PremultipliedLast, pixels_);
    }

  private:
    // The byte offset is (row × width + column) × 4.
    std::uint8_t* pixel(int column, int row) {
        return pixels_.data() +
               (static_cast<std::size_t>(row) * width_ + static_cast<std::size_t>(column)) * 4;
    }

    // Source-over for premultiplied colour: each channel becomes the source plus the destination
    // scaled by (255 − a)/255 and rounded, capped at 255. Example: a = 128, destination 200 and
    // source 128 give 128 + 25527/255 = 228.
    static void blend(std::uint8_t* d, int r, int g, int b, int a) {
        if (a == 0)
            return;
        const int keep = 255 - a;
        d[0] = static_cast<std::uint8_t>(std::min(255, r + (d[0] * keep + 127) / 255));
        d[1] = static_cast<std::uint8_t>(std::min(255, g + (d[1] * keep + 127) / 255));
        d[2] = static_cast<std::uint8_t>(std::min(255, b + (d[2] * keep + 127) / 255));
        d[3] = static_cast<std::uint8_t>(std::min(255, a + (d[3] * keep + 127) / 255));
    }

    DevicePoint toDevice(double x, double y) const { return {x * scaleX_, (points_.height - y) * scaleY_}; }

    Contour rectContour(const Rect& rect) const {
        return {toDevice(rect.minX(), rect.maxY()), toDevice(rect.maxX(), rect.maxY()),
                toDevice(rect.maxX(), rect.minY()), toDevice(rect.minX(), rect.minY())};
    }

    // An oval as a polygon fine enough that no segment is longer than about two pixels.
    Contour ovalContour(const Rect& rect, bool reversed) const {
        // π(rx + ry) approximates the perimeter in pixels, and the segment count cuts it into
        // pieces of about two pixels, clamped to 16–512. Example: radii of 10 and 10 give
        // ceil(31.4) = 32 segments.
        const double radiusX = rect.width() / 2 * scaleX_;
        const double radiusY = rect.height() / 2 * scaleY_;
        const DevicePoint centre = toDevice(rect.midX(), rect.midY());
        const double perimeter = std::numbers::pi * (radiusX + radiusY);
        const int segments = std::clamp(static_cast<int>(std::ceil(perimeter / 2)), 16, 512);
        Contour contour;
        contour.reserve(static_cast<std::size_t>(segments));
        for (int i = 0; i < segments; ++i) {
            // Reversed contours walk the angles downwards from 2π, which is the same start point
            // as angle 0.
            const double angle = 2 * std::numbers::pi * (reversed ? segments - i : i) / segments;
            contour.push_back({centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle)});
        }
        return contour;
    }

    // Adds `weight` times the part of each pixel column that [from, to) covers.
    void addSpan(double from, double to, double weight) {
        // The span is clipped to [0, width]. last can then equal width_, and that spare slot
        // receives (to − last) × weight, which is 0 there. Example: 2.25 to 4.5 at weight 0.25
        // adds 0.1875 to column 2, 0.25 to column 3 and 0.125 to column 4.
        from = std::max(from, 0.0);
        to = std::min(to, static_cast<double>(width_));
        if (!(to > from))
            return;
        const int first = static_cast<int>(from);
        const int last = static_cast<int>(to); // at most width_: coverage_ has one spare slot
        if (first == last) {
            coverage_[static_cast<std::size_t>(first)] += (to - from) * weight;
            return;
        }
        coverage_[static_cast<std::size_t>(first)] += (first + 1 - from) * weight;
        for (int column = first + 1; column < last; ++column)
            coverage_[static_cast<std::size_t>(column)] += weight;
        coverage_[static_cast<std::size_t>(last)] += (to - last) * weight;
    }

    // Fills the union of the contours (non-zero winding) with the colour.
    void fill(const std::vector<Contour>& contours, const Color& color) {
        // A NaN or non-positive alpha draws nothing.
        const double alpha = std::clamp(std::isfinite(color.alpha) ? color.alpha : 0.0, 0.0, 1.0);
        if (alpha == 0)
            return;
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const auto& contour : contours)
            for (const auto& p : contour) {
                // One non-finite point abandons the whole fill instead of drawing part of the
                // shape.
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        // The bounding box in whole pixels, clipped to the canvas.
        const int row0 = std::max(0, static_cast<int>(std::floor(minY)));
        const int row1 = std::min(height_, static_cast<int>(std::ceil(maxY)));
        const int column0 = std::max(0, static_cast<int>(std::floor(minX)));
        const int column1 = std::min(width_, static_cast<int>(std::ceil(maxX)));
        if (row0 >= row1 || column0 >= column1)
            return;

        const double red = std::clamp(color.red, 0.0, 1.0) * alpha;
        const double green = std::clamp(color.green, 0.0, 1.0) * alpha;
        const double blue = std::clamp(color.blue, 0.0, 1.0) * alpha;

        // Every non-horizontal edge, top end first, with the way it winds.
        struct Edge {
            double top, bottom, xAtTop, slope;
            int direction;
        };
        std::vector<Edge> edges;
        for (const auto& contour : contours) {
            for (std::size_t i = 0; i < contour.size(); ++i) {
                const DevicePoint& a = contour[i];
                const DevicePoint& b = contour[i + 1 < contour.size() ? i + 1 : 0];
                // A horizontal edge is skipped: the half-open test below never crosses it, and its
                // slope would divide by zero.
                if (a.y == b.y)
                    continue;
                // direction is +1 for an edge running down in device y and −1 for one running up;
                // slope is the change in x per unit of y.
                const bool isDown = b.y > a.y;
                const DevicePoint& upper = isDown ? a : b;
                const DevicePoint& lower = isDown ? b : a;
                edges.push_back(
                    {upper.y, lower.y, upper.x, (lower.x - upper.x) / (lower.y - upper.y), isDown ? 1 : -1});
            }
        }

        struct Crossing {
            double x;
            int direction;
        };
        std::vector<const Edge*> active;
        std::vector<Crossing> crossings;
        for (int row = row0; row < row1; ++row) {
            active.clear();
            // Only edges overlapping the band [row, row + 1) can cross this row's sample lines.
            for (const Edge& edge : edges)
                if (edge.top < row + 1 && edge.bottom > row)
                    active.push_back(&edge);
            if (active.empty())
                continue;
            // The clear runs through column1 inclusive, because addSpan can write its last partial
            // column there.
            std::fill(coverage_.begin() + column0, coverage_.begin() + column1 + 1, 0.0);
            for (int sub = 0; sub < kSubScanlines; ++sub) {
                const double y = row + (sub + 0.5) / kSubScanlines;
                crossings.clear();
                for (const Edge* edge : active)
                    if (edge->top <= y && y < edge->bottom)
                        crossings.push_back({edge->xAtTop + (y - edge->top) * edge->slope, edge->direction});
                std::sort(crossings.begin(), crossings.end(),
                          [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
                int winding = 0;
                double spanStart = 0;
                // A span opens when the winding leaves zero and closes when it returns to zero.
                // Two overlapping squares wound the same way go 0, 1, 2, 1, 0 and give one span.
                for (const auto& crossing : crossings) {
                    const int before = winding;
                    winding += crossing.direction;
                    if (before == 0 && winding != 0)
                        spanStart = crossing.x;
                    else if (before != 0 && winding == 0)
                        addSpan(spanStart, crossing.x, 1.0 / kSubScanlines);
                }
            }
            for (int column = column0; column < column1; ++column) {
                // Each sample line adds at most a quarter per column, but floating-point sums can
                // edge past 1.
                const double cover = std::min(coverage_[static_cast<std::size_t>(column)], 1.0);
                if (cover <= 0)
                    continue;
                // Example: a pixel half covered by opaque white receives 128 in every channel.
                blend(pixel(column, row), toByte(red * cover), toByte(green * cover), toByte(blue * cover),
                      toByte(alpha * cover));
            }
        }
    }

    int width_;
    int height_;
    Size points_;
    double scaleX_;
    double scaleY_;
    std::vector<std::uint8_t> pixels_;
    std::vector<double> coverage_; // one row of accumulated coverage, reused
};

class SimGraphics final : public Graphics {
  public:
    std::unique_ptr<Canvas> createCanvas(int pixelsWide, int pixelsHigh, Size points) override {
        // nullptr when isAcceptableCanvas refuses the requested size.
        if (!isAcceptableCanvas(pixelsWide, pixelsHigh, points))
            return nullptr;
        return std::make_unique<SimCanvas>(pixelsWide, pixelsHigh, points);
    }

    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        return qt::encodePng(image);
    }

    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        return qt::decodePng(bytes);
    }

    ReferenceCursorInfo referenceCursor(ReferenceCursor cursor) const override {
        return referenceCursorInfo(cursor);
    }
};

} // namespace

std::unique_ptr<Graphics> makeSimGraphics() {
    return std::make_unique<SimGraphics>();
}

} // namespace vd::sim
