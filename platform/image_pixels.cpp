/*
 * Converts an image's pixels, whatever its AlphaInfo layout, into one tightly packed premultiplied
 * RGBA buffer: premultipliedRgba visits each pixel once and rewrites it by a switch on the layout,
 * calling premultiply for the layouts whose colour is not yet multiplied by alpha.
 */
#include "platform/image_pixels.h"

namespace vd {
namespace {

// Rounds to the nearest value rather than truncating: component 200 with alpha 128 gives (25600 +
// 127) / 255 = 100, and 255 with alpha 255 stays 255.
std::uint8_t premultiply(std::uint8_t component, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

} // namespace

std::vector<std::uint8_t> premultipliedRgba(const Image& image) {
    const int width = image.width();
    const int height = image.height();
    const auto& source = image.bytes();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
    const AlphaInfo layout = image.alphaInfo();
    for (int row = 0; row < height; ++row) {
        // Source rows start bytesPerRow apart, which may be more than width * 4 when rows are
        // padded, while output rows are packed exactly width * 4 apart.
        const std::uint8_t* in = source.data() + static_cast<std::size_t>(row) * image.bytesPerRow();
        std::uint8_t* o = out.data() + static_cast<std::size_t>(row) * width * 4;
        for (int column = 0; column < width; ++column, in += 4, o += 4) {
            switch (layout) {
            case AlphaInfo::PremultipliedLast:
                o[0] = in[0], o[1] = in[1], o[2] = in[2], o[3] = in[3];
                break;
            case AlphaInfo::PremultipliedFirst:
                o[0] = in[1], o[1] = in[2], o[2] = in[3], o[3] = in[0];
                break;
            case AlphaInfo::Last:
                o[0] = premultiply(in[0], in[3]), o[1] = premultiply(in[1], in[3]);
                o[2] = premultiply(in[2], in[3]), o[3] = in[3];
                break;
            case AlphaInfo::First:
                o[0] = premultiply(in[1], in[0]), o[1] = premultiply(in[2], in[0]);
                o[2] = premultiply(in[3], in[0]), o[3] = in[0];
                break;
            case AlphaInfo::None:
            case AlphaInfo::NoneSkipLast:
                o[0] = in[0], o[1] = in[1], o[2] = in[2], o[3] = 255;
                break;
            case AlphaInfo::NoneSkipFirst:
                o[0] = in[1], o[1] = in[2], o[2] = in[3], o[3] = 255;
                break;
            case AlphaInfo::Only:
                o[0] = 0, o[1] = 0, o[2] = 0, o[3] = in[3];
                break;
            }
        }
    }
    return out;
}

} // namespace vd
