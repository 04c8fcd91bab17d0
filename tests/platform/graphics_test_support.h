#pragma once
// Small helpers for reading back what a canvas drew.

#include "platform/graphics.h"

#include <array>
#include <cstdint>

namespace vd::test {

// Premultiplied RGBA of one pixel of an RGBA image, (column, row) from the top left.
inline std::array<int, 4> pixelAt(const Image& image, int column, int row) {
    const std::uint8_t* p = image.bytes().data() + static_cast<std::size_t>(row) * image.bytesPerRow() +
                            static_cast<std::size_t>(column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline int alphaAt(const Image& image, int column, int row) {
    return pixelAt(image, column, row)[3];
}

inline int visiblePixelCount(const Image& image) {
    int count = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            count += alphaAt(image, column, row) > 0 ? 1 : 0;
    return count;
}

} // namespace vd::test
