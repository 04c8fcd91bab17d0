#include "platform/qt/qt_png.h"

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

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    const auto& table = crcTable();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Walks the chunk structure of a PNG without decoding it: the signature, an IHDR first,
// every chunk inside the buffer with a correct checksum, and an IEND. Gives the width and
// height from the header.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::optional<PngHeader> checkStructure(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return std::nullopt;
    std::optional<PngHeader> header;
    std::size_t offset = kSignature.size();
    while (true) {
        if (bytes.size() - offset < 12)
            return std::nullopt;
        const std::uint8_t* chunk = bytes.data() + offset;
        const std::uint32_t length = readBigEndian32(chunk);
        if (length > 0x7fffffffu || bytes.size() - offset - 12 < length)
            return std::nullopt;
        const std::uint8_t* type = chunk + 4;
        const std::uint8_t* data = chunk + 8;
        if (readBigEndian32(data + length) != crc32(type, length + 4u))
            return std::nullopt;
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if (!header) {
            if (!isHeader || length != 13)
                return std::nullopt;
            header = PngHeader{readBigEndian32(data), readBigEndian32(data + 4)};
        } else if (isHeader) {
            return std::nullopt;
        }
        offset += 12u + length;
        if (std::memcmp(type, "IEND", 4) == 0)
            return header;
    }
}

std::uint8_t unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
    if (alpha == 0)
        return 0;
    const unsigned clamped = std::min<unsigned>(colour, alpha);
    return static_cast<std::uint8_t>((clamped * 255u + alpha / 2u) / alpha);
}

// Straight RGBA of one source pixel in the given layout.
std::array<std::uint8_t, 4> toStraightRgba(const std::uint8_t* p, AlphaInfo layout) {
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
    QImage canonical(width, height,
                     hasAlpha(image.alphaInfo()) ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (canonical.isNull())
        return std::nullopt;
    const auto& source = image.bytes();
    for (int y = 0; y < height; ++y) {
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
    const auto header = checkStructure(bytes);
    if (!header || header->width == 0 || header->height == 0 || header->width > kMaxPngSide ||
        header->height > kMaxPngSide)
        return std::nullopt;
    const QByteArray wrapped = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(wrapped);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() != static_cast<int>(header->width) ||
        size.height() != static_cast<int>(header->height))
        return std::nullopt;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return std::nullopt;
    decoded.convertTo(QImage::Format_RGBA8888_Premultiplied);
    if (decoded.isNull() || decoded.width() != size.width() || decoded.height() != size.height())
        return std::nullopt;
    const int width = decoded.width();
    const int height = decoded.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes, decoded.constScanLine(y),
                    rowBytes);
    return Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(pixels));
}

} // namespace vd::qt
