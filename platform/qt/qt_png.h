#pragma once
// PNG encoding and decoding of bitmaps through Qt's image codecs.

#include "platform/image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vd::qt {

// The largest width or height, in pixels, that decodePng accepts.
inline constexpr int kMaxPngSide = 4096;

// The image as a PNG at its own pixel size, with straight (non-premultiplied) alpha, or
// without an alpha channel for the layouts that have none. Every AlphaInfo layout is read
// as image.h describes it; AlphaInfo::Only takes each pixel's alpha from its fourth byte
// and paints it black. Equal pixels always give equal bytes. Nothing when the codec fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);

// A PNG as RGBA, premultiplied (AlphaInfo::PremultipliedLast, bytesPerRow = 4 * width).
// Refuses (nothing) anything that is not a complete, intact PNG: a bad signature, chunks
// running past the end, a bad chunk checksum, a missing end chunk, or a side larger than
// kMaxPngSide (checked before any pixel memory is taken).
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes);

} // namespace vd::qt
