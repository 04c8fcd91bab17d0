/*
 * Checks pixel buffers before wrapping them in shared, immutable Data, so copies of an Image share
 * bytes and comparisons can start with the pointer.
 */
#include "platform/image.h"

#include <limits>

namespace vd {

std::optional<Image> Image::make(int width, int height, int bytesPerRow, AlphaInfo alphaInfo,
                                 std::vector<std::uint8_t> bytes) {
    if (width <= 0 || height <= 0 || bytesPerRow <= 0)
        return std::nullopt;
    // Each pixel takes 4 bytes. The product is formed in 64 bits so a large width cannot overflow
    // int.
    if (static_cast<std::int64_t>(bytesPerRow) < static_cast<std::int64_t>(width) * 4)
        return std::nullopt;
    // For example, 400 bytes per row over 300 rows needs 120000 bytes; a shorter vector is
    // refused.
    const auto needed = static_cast<std::uint64_t>(bytesPerRow) * static_cast<std::uint64_t>(height);
    if (needed > std::numeric_limits<std::size_t>::max() || bytes.size() < needed)
        return std::nullopt;
    return Image(std::make_shared<const Data>(Data{width, height, bytesPerRow, alphaInfo, std::move(bytes)}));
}

std::optional<Image> Image::transparent(int width, int height) {
    // Each side is capped at 32768, and the byte count is formed in size_t.
    if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height), 0);
    return make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

bool Image::samePixels(const Image& other) const {
    // Images sharing one Data are equal without comparing bytes.
    if (data_ == other.data_)
        return true;
    return width() == other.width() && height() == other.height() && bytesPerRow() == other.bytesPerRow() &&
           alphaInfo() == other.alphaInfo() && bytes() == other.bytes();
}

} // namespace vd
