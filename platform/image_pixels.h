#pragma once
// Reading an image's pixels in one layout whatever the layout it was made with.

#include "platform/image.h"

#include <cstdint>
#include <vector>

namespace vd {

// The pixels as tightly packed RGBA, premultiplied, rows from the top (width * 4 bytes per
// row). Images without alpha come out opaque; an alpha-only image takes each pixel's fourth
// byte as its coverage of black (as the PNG codec does).
std::vector<std::uint8_t> premultipliedRgba(const Image& image);

} // namespace vd
