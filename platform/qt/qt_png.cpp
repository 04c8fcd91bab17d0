/*
 * Encodes and decodes PNG through Qt's image codecs for the platform's Image type. encodePng
 * converts any pixel layout into straight (not premultiplied) RGBA in a QImage, or RGBX when the
 * layout has no alpha, and writes it to memory with the PNG writer. decodePng first checks the
 * header for intactness and size limits, then decodes with the PNG reader whatever the content
 * looks like. It returns packed premultiplied RGBA, the layout the canvas uses.
 */
#include "platform/qt/qt_png.h"

#include "platform/png_structure.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstring>

namespace vd::qt {

namespace {

// Rounds to nearest: colour 64 at alpha 128 gives (64*255 + 64) / 128 = 128. A colour above its
// alpha is clamped to the alpha first, so the result never exceeds 255, and zero alpha gives
// black.
std::uint8_t unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
    if (alpha == 0)
        return 0;
    const unsigned clamped = std::min<unsigned>(colour, alpha);
    return static_cast<std::uint8_t>((clamped * 255u + alpha / 2u) / alpha);
}

// Straight RGBA of one source pixel in the given layout.
std::array<std::uint8_t, 4> toStraightRgba(const std::uint8_t* p, AlphaInfo layout) {
    // `p` points at the pixel's 4 bytes. The First layouts keep alpha or padding in byte 0 and the
    // Last layouts in byte 3; Only reads its alpha from byte 3 with black colour.
    switch (layout) {
    case AlphaInfo::PremultipliedLast:
        return {unpremultiply(p[0], p[3]), unpremultiply(p[1], p[3]), unpremultiply(p[2], p[3]), p[3]};
    case AlphaInfo::PremultipliedFirst:
        return {unpremultiply(p[1], p[0]), unpremultiply(p[2], p[0]), unpremultiply(p[3], p[0]), p[0]};
    case AlphaInfo::Last:
        return {p[0], p[1], p[2], p[3]};
    case AlphaInfo::First:
        return {p[1], p[2], p[3], p[0]};
    case AlphaInfo::None:
    case AlphaInfo::NoneSkipLast:
        return {p[0], p[1], p[2], 255};
    case AlphaInfo::NoneSkipFirst:
        return {p[1], p[2], p[3], 255};
    case AlphaInfo::Only:
        return {0, 0, 0, p[3]};
    }
    return {0, 0, 0, 0};
}

bool hasAlpha(AlphaInfo layout) {
    return layout != AlphaInfo::None && layout != AlphaInfo::NoneSkipLast &&
           layout != AlphaInfo::NoneSkipFirst;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) {
    const int width = image.width();
    const int height = image.height();
    // An image without alpha becomes RGBX, which Qt treats as having no alpha channel, and its
    // fourth byte is written as 255 anyway.
    QImage canonical(width, height,
                     hasAlpha(image.alphaInfo()) ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (canonical.isNull())
        return std::nullopt;
    const auto& source = image.bytes();
    for (int y = 0; y < height; ++y) {
        // Source rows are read with the image's own stride and output rows with the QImage's, so
        // padding on either side is handled.
        const std::uint8_t* in = source.data() + static_cast<std::size_t>(y) * image.bytesPerRow();
        std::uint8_t* out = canonical.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto rgba = toStraightRgba(in + 4 * x, image.alphaInfo());
            std::memcpy(out + 4 * x, rgba.data(), 4);
        }
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canonical))
        return std::nullopt;
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    // The header is checked before Qt sees the data. Empty images and sides above kMaxPngSide are
    // refused, so an oversized image is rejected before any decoding.
    const auto header = png::intactHeader(bytes);
    if (!header || header->width == 0 || header->height == 0 || header->width > kMaxPngSide ||
        header->height > kMaxPngSide)
        return std::nullopt;
    // fromRawData wraps the caller's bytes without copying, so they must stay valid during this
    // call.
    const QByteArray wrapped = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(wrapped);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "png");
    // The PNG plugin is used even if the content looks like another format.
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // Qt's reported size must agree with the checked header, which ties the decode to the limits
    // above.
    if (!size.isValid() || size.width() != static_cast<int>(header->width) ||
        size.height() != static_cast<int>(header->height))
        return std::nullopt;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return std::nullopt;
    // Any decoded format, such as palette or grey, is converted to premultiplied RGBA; a failed
    // conversion shows up as a null image.
    decoded.convertTo(QImage::Format_RGBA8888_Premultiplied);
    if (decoded.isNull() || decoded.width() != size.width() || decoded.height() != size.height())
        return std::nullopt;
    const int width = decoded.width();
    const int height = decoded.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    // Copied row by row into a packed buffer, because QImage rows can be padded.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes, decoded.constScanLine(y),
                    rowBytes);
    return Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(pixels));
}

} // namespace vd::qt
