/*
 * Implements the Graphics service on Qt. createCanvas makes an RGBA premultiplied QImage and wraps
 * it in a QtCanvas, whose QPainter draws on that image until the canvas is destroyed. Callers pass
 * rectangles in points with the origin at the bottom left. The canvas flips them with toTopDown,
 * and the painter's scale turns points into pixels. Colours are clamped into 0..1 and text uses a
 * bold font without hinting. Images are either copied pixel for pixel or resampled, and the
 * reference cursors are stroked and filled from their outline points. makeImage copies the painted
 * pixels back out, and PNG coding goes to the Qt PNG helpers.
 */
#include "platform/qt/qt_graphics.h"

#include "platform/image_pixels.h"
#include "platform/qt/qt_png.h"
#include "platform/qt/qt_runtime.h"
#include "platform/reference_cursor_shapes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vd::qt {
namespace {

// 72 dots per inch: one typographic point of a font is one unit of canvas coordinates.
constexpr int kDotsPerMeterAt72Dpi = 2835;

QColor toQColor(const Color& color) {
    // Non-finite channels become 0 and the rest are clamped into 0..1, so a red of 1.4 becomes 1.0
    // and a NaN alpha becomes fully transparent.
    auto unit = [](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(unit(color.red)), static_cast<float>(unit(color.green)),
                            static_cast<float>(unit(color.blue)), static_cast<float>(unit(color.alpha)));
}

QFont boldSystemFont(double pointSize) {
    QFont font;
    font.setBold(true);
    // Sizes of zero or below are raised to 0.01, because Qt's setPointSizeF ignores a size that is
    // not positive.
    font.setPointSizeF(std::max(pointSize, 0.01));
    // Unhinted outlines keep the metrics the same at every pixel density.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The image as a Qt image in RGBA premultiplied; shares the pixels when they already are.
QImage toQImage(const Image& image, std::vector<std::uint8_t>& storage) {
    // The pixels are already in the canvas layout, so the QImage points at the image's own bytes
    // with its own row stride. It does not copy them, so the Image must outlive the returned
    // QImage.
    if (image.alphaInfo() == AlphaInfo::PremultipliedLast)
        return QImage(image.bytes().data(), image.width(), image.height(), image.bytesPerRow(),
                      QImage::Format_RGBA8888_Premultiplied);
    // Other layouts are converted into `storage`, which the QImage reads with packed rows of width
    // * 4 bytes. The caller must therefore keep that vector alive while the image is drawn.
    storage = premultipliedRgba(image);
    return QImage(storage.data(), image.width(), image.height(), image.width() * 4,
                  QImage::Format_RGBA8888_Premultiplied);
}

// True when `inPixels` covers exactly `size` pixels starting on a pixel corner.
bool isWholePixelCopy(const QRectF& inPixels, QSize size) {
    // The tolerance absorbs floating error from mapping through the painter's scale: a target that
    // maps to 99.9999999 pixels wide still counts as a whole 100.
    constexpr double kTolerance = 1e-6;
    auto isWhole = [](double v) { return std::abs(v - std::round(v)) < kTolerance; };
    return std::abs(inPixels.width() - size.width()) < kTolerance &&
           std::abs(inPixels.height() - size.height()) < kTolerance && isWhole(inPixels.left()) &&
           isWhole(inPixels.top());
}

// Builds a closed polygon from the cursor's outline points in the outline's own coordinate space;
// drawReferenceCursor then scales it onto the destination.
QPainterPath outlinePath(ReferenceCursor cursor) {
    const auto& points = referenceCursorOutline(cursor);
    QPainterPath path;
    path.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    path.closeSubpath();
    return path;
}

class QtCanvas final : public Canvas {
  public:
    // scaleX_ and scaleY_ are pixels per point: a 200-pixel-wide image for 100 points gives 2.
    // scaleX_ reads image_ after the move, which works because image_ is declared before it. The
    // fill happens before painting begins, so every canvas starts fully transparent.
    QtCanvas(QImage image, Size points)
        : points_(points), image_(std::move(image)), scaleX_(image_.width() / points.width),
          scaleY_(image_.height() / points.height) {
        image_.fill(Qt::transparent);
        painter_.begin(&image_);
        painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                                QPainter::TextAntialiasing);
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Painter units are points measured from the top left; rectangles arrive y-up and
        // are turned over by toTopDown.
        painter_.scale(scaleX_, scaleY_);
    }

    Size size() const override { return points_; }
    int pixelsWide() const override { return image_.width(); }
    int pixelsHigh() const override { return image_.height(); }

    void fillRect(const Rect& rect, const Color& color) override {
        painter_.fillRect(toTopDown(rect), toQColor(color));
    }

    // Clearing the pen makes drawEllipse paint only the brush, so the oval has no outline.
    void fillOval(const Rect& rect, const Color& color) override {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(toQColor(color));
        painter_.drawEllipse(toTopDown(rect));
    }

    // The line width is in points because the painter is scaled. Qt centres the stroke on the
    // oval's edge, so half of it lies outside `rect`.
    void strokeOval(const Rect& rect, const Color& color, double lineWidth) override {
        QPen pen(toQColor(color));
        pen.setWidthF(lineWidth);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(toTopDown(rect));
    }

    void drawImage(const Image& image, const Rect& destination) override {
        if (destination.isEmpty())
            return;
        std::vector<std::uint8_t> storage;
        const QImage source = toQImage(image, storage);
        const QRectF target = toTopDown(destination);
        // Mapping the target through the painter's scale gives its size in device pixels: a
        // 50x50-point target on a 2x canvas is 100x100 pixels and matches a 100x100 image.
        const QRectF inPixels = painter_.transform().mapRect(target);
        if (isWholePixelCopy(inPixels, source.size())) {
            // Pixel for pixel (a captured frame redrawn at its own density): a plain copy,
            // without the resampling pass.
            painter_.save();
            // With the transform reset, the image is placed in device pixels at the rounded
            // corner, so no scaling or smoothing is applied.
            painter_.resetTransform();
            painter_.drawImage(inPixels.topLeft().toPoint(), source);
            painter_.restore();
            return;
        }
        // Any other case scales the whole source into the target, smoothed because
        // SmoothPixmapTransform is set.
        painter_.drawImage(target, source, QRectF(0, 0, source.width(), source.height()));
    }

    void drawReferenceCursor(ReferenceCursor cursor, const Rect& destination) override {
        if (destination.isEmpty())
            return;
        const Size cursorSize = referenceCursorInfo(cursor).size;
        const QRectF target = toTopDown(destination);
        // The three paths are built once, on first use, and shared by every canvas. Any cursor
        // other than IBeam and PointingHand is drawn with the arrow.
        static const QPainterPath arrow = outlinePath(ReferenceCursor::Arrow);
        static const QPainterPath iBeam = outlinePath(ReferenceCursor::IBeam);
        static const QPainterPath hand = outlinePath(ReferenceCursor::PointingHand);
        const QPainterPath& path = cursor == ReferenceCursor::IBeam          ? iBeam
                                   : cursor == ReferenceCursor::PointingHand ? hand
                                                                             : arrow;
        painter_.save();
        painter_.translate(target.left(), target.top());
        // This maps the outline's size onto the target: a 16-point outline drawn into a 32-point
        // target doubles every coordinate, the rim width included.
        painter_.scale(target.width() / cursorSize.width, target.height() / cursorSize.height);
        // The light rim first, then the dark body over its inner half.
        QPen rim(Qt::white);
        rim.setWidthF(kReferenceCursorRimWidth);
        rim.setJoinStyle(Qt::MiterJoin);
        // The miter limit is in pen widths: corners stay pointed up to three widths before Qt
        // bevels them.
        rim.setMiterLimit(3.0);
        painter_.strokePath(path, rim);
        painter_.fillPath(path, Qt::black);
        painter_.restore();
    }

    Size measureText(const std::string& text, double fontSize) override {
        // The canvas image is the paint device, so its 72-dpi setting makes one font point one
        // canvas unit. The width is the advance of the UTF-8 text and the height is the font's
        // line height.
        const QFontMetricsF metrics(boldSystemFont(fontSize), &image_);
        return {
            metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
            metrics.height()};
    }

    void drawText(const std::string& text, const Rect& rect, double fontSize, const Color& color) override {
        const QFont font = boldSystemFont(fontSize);
        const QFontMetricsF metrics(font, &image_);
        painter_.setFont(font);
        painter_.setPen(toQColor(color));
        const QRectF box = toTopDown(rect);
        // Text is placed by its baseline, the top of the flipped rectangle plus the ascent, so the
        // glyphs start at the rect's top edge. The text is neither clipped nor wrapped to `rect`.
        painter_.drawText(QPointF(box.left(), box.top() + metrics.ascent()),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    // Copies row by row because a QImage scan line may be padded beyond width * 4 bytes. The
    // result is packed and keeps the canvas's premultiplied RGBA layout.
    std::optional<Image> makeImage() const override {
        const int width = image_.width();
        const int height = image_.height();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * 4 *
                                        static_cast<std::size_t>(height));
        for (int row = 0; row < height; ++row)
            std::memcpy(bytes.data() + static_cast<std::size_t>(row) * width * 4, image_.constScanLine(row),
                        static_cast<std::size_t>(width) * 4);
        return Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
    }

  private:
    // Flips a y-up rectangle: on a canvas 100 points high, a rect from y 10 to y 30 becomes top
    // 70, height 20.
    QRectF toTopDown(const Rect& rect) const {
        return QRectF(rect.minX(), points_.height - rect.maxY(), rect.width(), rect.height());
    }

    Size points_;
    QImage image_;
    double scaleX_;
    double scaleY_;
    QPainter painter_; // declared last: ends painting before the image goes
};

class QtGraphics final : public Graphics {
  public:
    std::unique_ptr<Canvas> createCanvas(int pixelsWide, int pixelsHigh, Size points) override {
        // Sizes that isAcceptableCanvas rejects and images Qt could not allocate (a null QImage)
        // both give a null canvas.
        if (!isAcceptableCanvas(pixelsWide, pixelsHigh, points))
            return nullptr;
        QImage image(pixelsWide, pixelsHigh, QImage::Format_RGBA8888_Premultiplied);
        if (image.isNull())
            return nullptr;
        // With 72 dpi on the image, QFont point sizes equal canvas units when metrics are taken
        // against it.
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        return std::make_unique<QtCanvas>(std::move(image), points);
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

std::unique_ptr<Graphics> makeQtGraphics() {
    // Fonts and painting on images need the GUI application object, so it is created before any
    // canvas exists.
    ensureGuiApplication();
    return std::make_unique<QtGraphics>();
}

} // namespace vd::qt
