/*
 * Checks that bytes form a structurally whole PNG and reads its width and height. After the
 * signature, each chunk (length, type, data, CRC over type and data) is checked in turn; the first
 * must be a 13-byte IHDR, and no other IHDR may follow. Returns the header once IEND is reached;
 * any fault gives nothing.
 */
#include "platform/png_structure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vd::png {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Built on the first call; static initialisation makes concurrent first calls wait for a single
// build.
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
    // Starts from all ones and inverts the result, as the PNG chunk CRC requires.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

} // namespace

std::optional<Header> intactHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return std::nullopt;
    std::optional<Header> header;
    std::size_t offset = kSignature.size();
    while (true) {
        // offset never exceeds the size, so this subtraction cannot wrap.
        if (bytes.size() - offset < 12)
            return std::nullopt;
        const std::uint8_t* chunk = bytes.data() + offset;
        const std::uint32_t length = readBigEndian32(chunk);
        // Comparing the room left against length, rather than adding to offset, keeps a huge
        // length from overflowing; lengths with the top bit set are refused.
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
            header = Header{readBigEndian32(data), readBigEndian32(data + 4)};
        } else if (isHeader) {
            return std::nullopt;
        }
        // An IHDR chunk takes 12 + 13 = 25 bytes, moving offset from 8 to 33.
        offset += 12u + length;
        // Bytes after IEND are not examined.
        if (std::memcmp(type, "IEND", 4) == 0)
            return header;
    }
}

} // namespace vd::png
