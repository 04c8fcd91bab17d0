#pragma once
// The chunk structure of a PNG, walked without decoding any pixels.

#include <cstdint>
#include <optional>
#include <span>

namespace vd::png {

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The width and height of an intact PNG: the signature, an image header first (once), every
// chunk inside the bytes with a correct checksum, and an end chunk. Nothing otherwise. Reads
// every byte once; takes no memory.
std::optional<Header> intactHeader(std::span<const std::uint8_t> bytes);

} // namespace vd::png
