#pragma once
// An immutable bitmap: 4 bytes per pixel, rows from the top, with the alpha byte where
// `alphaInfo` says. Copies share the pixel buffer.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

enum class AlphaInfo {
    None,               // no alpha at all (3 or 4 bytes, no alpha byte to read)
    PremultipliedLast,  // RGBA, premultiplied
    PremultipliedFirst, // ARGB, premultiplied
    Last,               // RGBA
    First,              // ARGB
    NoneSkipLast,       // RGBX
    NoneSkipFirst,      // XRGB
    Only,               // alpha only
};

class Image {
public:
    // Refuses (nothing) when a dimension is not positive, bytesPerRow is too small for the
    // width at 4 bytes per pixel, or the buffer is shorter than bytesPerRow * height.
    static std::optional<Image> make(int width, int height, int bytesPerRow, AlphaInfo alphaInfo,
                                     std::vector<std::uint8_t> bytes);
    // A zero-filled (fully transparent) RGBA premultiplied image.
    static std::optional<Image> transparent(int width, int height);

    int width() const { return data_->width; }
    int height() const { return data_->height; }
    int bytesPerRow() const { return data_->bytesPerRow; }
    AlphaInfo alphaInfo() const { return data_->alphaInfo; }
    const std::vector<std::uint8_t>& bytes() const { return data_->bytes; }

    // Same geometry, layout and bytes.
    bool samePixels(const Image& other) const;
    // The same shared buffer (a copy of this very image).
    bool isSameObject(const Image& other) const { return data_ == other.data_; }

private:
    struct Data {
        int width;
        int height;
        int bytesPerRow;
        AlphaInfo alphaInfo;
        std::vector<std::uint8_t> bytes;
    };
    explicit Image(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

} // namespace vd
