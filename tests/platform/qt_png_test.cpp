/*
 * Builds one synthetic picture in each AlphaInfo layout, runs it through encodePng and decodePng,
 * and compares the result with premultiplied RGBA computed independently by expectedPixel.
 * pictureIn writes the layouts and optional row padding, and headerOnlyPng patches a real encoded
 * file so its header claims another size with a valid checksum. Further tests require the same
 * pixels to encode to the same bytes whatever the padding, and files from another encoder to
 * decode into the same format. Empty input, junk, every truncation, flipped bytes and oversized
 * headers must be refused.
 */
#include "platform/qt/qt_png.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace vd::qt {
namespace {

// One logical picture: straight RGBA per pixel.
struct Pixel {
    // Channel values are straight, not yet multiplied by alpha.
    std::uint8_t r, g, b, a;
};

Pixel pixelAt(int x, int y) {
    // Opaque, fully transparent and half-covered pixels in a fixed pattern.
    const std::uint8_t alphas[] = {255, 0, 128, 255, 64};
    // The alpha index moves by one per column and two per row, so neighbouring pixels differ:
    // (0,0) gets 255, (1,0) gets 0, (2,0) gets 128 and (1,1) gets 255, since 3 % 5 picks the
    // fourth entry.
    const std::uint8_t a = alphas[(x + 2 * y) % 5];
    // The casts wrap colours past 255: x = 8 gives 296, stored as 40.
    return {static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53), 200, a};
}

std::uint8_t premultiply(std::uint8_t colour, std::uint8_t alpha) {
    // Rounds to the nearest step: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// The picture written in `layout`, with `padding` unused bytes at the end of every row.
Image pictureIn(AlphaInfo layout, int width, int height, int padding = 0) {
    const int bytesPerRow = width * 4 + padding;
    // Filling with 0xEE leaves non-zero junk in the padding bytes, which the encoder must ignore
    // for EqualPixelsGiveEqualBytes to hold.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixelAt(x, y);
            const std::uint8_t pr = premultiply(p.r, p.a), pg = premultiply(p.g, p.a),
                               pb = premultiply(p.b, p.a);
            std::array<std::uint8_t, 4> out{};
            // Premultiplied layouts get premultiplied colour and straight ones raw colour; the
            // three alpha-free layouts put filler 0x11 in the unused byte, and Only keeps real
            // data in the fourth byte alone.
            switch (layout) {
            case AlphaInfo::PremultipliedLast:
                out = {pr, pg, pb, p.a};
                break;
            case AlphaInfo::PremultipliedFirst:
                out = {p.a, pr, pg, pb};
                break;
            case AlphaInfo::Last:
                out = {p.r, p.g, p.b, p.a};
                break;
            case AlphaInfo::First:
                out = {p.a, p.r, p.g, p.b};
                break;
            case AlphaInfo::None:
            case AlphaInfo::NoneSkipLast:
                out = {p.r, p.g, p.b, 0x11};
                break;
            case AlphaInfo::NoneSkipFirst:
                out = {0x11, p.r, p.g, p.b};
                break;
            case AlphaInfo::Only:
                out = {0x11, 0x22, 0x33, p.a};
                break;
            }
            // Each pixel lands at its row start, y times the padded bytesPerRow, plus four bytes
            // per column.
            std::copy(out.begin(), out.end(), bytes.begin() + y * bytesPerRow + x * 4);
        }
    }
    return *Image::make(width, height, bytesPerRow, layout, std::move(bytes));
}

// What the decoder must give back for the picture stored in `layout` (premultiplied RGBA).
std::array<std::uint8_t, 4> expectedPixel(AlphaInfo layout, int x, int y) {
    const Pixel p = pixelAt(x, y);
    // Layouts without alpha must come back opaque with their straight colour, Only as black
    // carrying its alpha, and the rest premultiplied.
    switch (layout) {
    case AlphaInfo::None:
    case AlphaInfo::NoneSkipLast:
    case AlphaInfo::NoneSkipFirst:
        return {p.r, p.g, p.b, 255};
    case AlphaInfo::Only:
        return {0, 0, 0, p.a};
    default:
        return {premultiply(p.r, p.a), premultiply(p.g, p.a), premultiply(p.b, p.a), p.a};
    }
}

class PngLayouts : public ::testing::TestWithParam<AlphaInfo> {};

TEST_P(PngLayouts, RoundTripKeepsSizeAndPixels) {
    const AlphaInfo layout = GetParam();
    // Seven pixels of four bytes plus eight padding bytes make 36-byte source rows; the decoded
    // rows below are a tight 28.
    const Image source = pictureIn(layout, 7, 5, /*padding=*/8);
    const auto png = encodePng(source);
    ASSERT_TRUE(png);
    const auto back = decodePng(*png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 5);
    // Whatever layout was encoded, decoding yields premultiplied RGBA.
    EXPECT_EQ(back->alphaInfo(), AlphaInfo::PremultipliedLast);
    EXPECT_EQ(back->bytesPerRow(), 28);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const auto expected = expectedPixel(layout, x, y);
            const std::uint8_t* got = back->bytes().data() + y * back->bytesPerRow() + x * 4;
            for (int c = 0; c < 4; ++c) {
                // Premultiplied values may move by one step through straight alpha.
                EXPECT_LE(std::abs(int(got[c]) - int(expected[c])), expected[3] == 255 ? 0 : 1)
                    << "layout " << static_cast<int>(layout) << " pixel " << x << "," << y << " channel "
                    << c;
            }
        }
    }
}

TEST_P(PngLayouts, EqualPixelsGiveEqualBytes) {
    const auto first = encodePng(pictureIn(GetParam(), 9, 4));
    // Padding of four filler bytes per row must not reach the output, so both encodings must be
    // identical.
    const auto second = encodePng(pictureIn(GetParam(), 9, 4, /*padding=*/4));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

// Runs both parameterised tests once for each of the eight layouts listed.
INSTANTIATE_TEST_SUITE_P(EveryLayout, PngLayouts,
                         ::testing::Values(AlphaInfo::None, AlphaInfo::PremultipliedLast,
                                           AlphaInfo::PremultipliedFirst, AlphaInfo::Last, AlphaInfo::First,
                                           AlphaInfo::NoneSkipLast, AlphaInfo::NoneSkipFirst,
                                           AlphaInfo::Only));

TEST(Png, DecodesOtherColourTypesToPremultipliedRgba) {
    // Written by a different encoder: 2x1 grey with alpha (opaque white, transparent black)
    // and 2x1 palette (red, blue).
    const std::vector<std::uint8_t> greyAlpha{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
        0x00, 0x5e, 0x2b, 0xb7, 0x01, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xff, 0x9f, 0x81, 0x01, 0x00, 0x06, 0xfe, 0x01, 0xff, 0xf5, 0x82,
        0x55, 0xe5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::vector<std::uint8_t> palette{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
        0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
        0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf, 0x7a, 0x3f, 0x4a, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto grey = decodePng(greyAlpha);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->bytes(), (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0, 0, 0}));
    const auto indexed = decodePng(palette);
    ASSERT_TRUE(indexed);
    // A palette image also comes out in premultiplied RGBA, expanded to four bytes per pixel.
    EXPECT_EQ(indexed->alphaInfo(), AlphaInfo::PremultipliedLast);
    EXPECT_EQ(indexed->bytes(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(Png, RefusesGarbageAndEmptyInput) {
    const std::string text = "certainly not a picture";
    EXPECT_FALSE(decodePng({}));
    EXPECT_FALSE(decodePng(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    // A valid signature followed by junk.
    std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Eight signature bytes followed by 192 bytes of 0x5A, so no valid header chunk follows.
    junk.resize(200, 0x5A);
    EXPECT_FALSE(decodePng(junk));
}

TEST(Png, RefusesEveryTruncationAndAFlippedByte) {
    const auto png = encodePng(pictureIn(AlphaInfo::Last, 12, 12));
    ASSERT_TRUE(png);
    // Every prefix, from empty up to one byte short of the whole file, must be refused.
    for (std::size_t length = 0; length < png->size(); ++length)
        EXPECT_FALSE(decodePng(std::span(png->data(), length))) << "length " << length;
    // Flips bit 0x40 in every seventh byte, starting with the signature's first; each damaged copy
    // must be refused.
    for (std::size_t at = 0; at < png->size(); at += 7) {
        auto damaged = *png;
        damaged[at] ^= 0x40;
        EXPECT_FALSE(decodePng(damaged)) << "byte " << at;
    }
}

// A minimal PNG whose header claims the given size (chunks intact, pixel data absent).
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    // A valid 1x1 file supplies the chunk layout, so only the size fields and their checksum
    // change.
    const auto original = encodePng(pictureIn(AlphaInfo::Last, 1, 1));
    std::vector<std::uint8_t> png = *original;
    // IHDR data starts at 16; its checksum follows the 13 data bytes.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // Writes a 32-bit value big-endian, the byte order PNG uses for integers.
        png[at] = v >> 24, png[at + 1] = (v >> 16) & 0xff, png[at + 2] = (v >> 8) & 0xff,
        png[at + 3] = v & 0xff;
    };
    put32(16, width);
    put32(20, height);
    // Bitwise CRC-32 over bytes 12 to 28: the four-byte chunk type and the 13 header bytes, since
    // a chunk's checksum leaves out its length field.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    // The final inversion completes the CRC; it is stored right after the header data, at byte 29.
    put32(29, crc ^ 0xffffffffu);
    return png;
}

TEST(Png, RefusesAbsurdDimensionsBeforeDecoding) {
    // One past kMaxPngSide in either direction, both sides huge, and a zero width must all be
    // refused from the header alone.
    for (const auto& [w, h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {kMaxPngSide + 1, 1}, {1, kMaxPngSide + 1}, {0x7fffffff, 0x7fffffff}, {0, 5}})
        EXPECT_FALSE(decodePng(headerOnlyPng(w, h))) << w << "x" << h;
}

TEST(Png, HeaderMismatchingItsPixelDataIsNotTrustedBlindly) {
    // A header claiming 64x64 over the data of a 1x1 image: refused or decoded at the claimed
    // size, never read past its buffers.
    const auto decoded = decodePng(headerOnlyPng(64, 64));
    // Refusal and decoding are both accepted; a decoded result must have the claimed 64 by 64 size
    // and a 64 * 64 * 4 = 16384-byte buffer.
    if (decoded) {
        EXPECT_EQ(decoded->width(), 64);
        EXPECT_EQ(decoded->bytes().size(), 64u * 64u * 4u);
    }
}

} // namespace
} // namespace vd::qt
