#pragma once
// A cursor as an X server takes it: frames of premultiplied ARGB pixels (one 32-bit value per
// pixel, 0xAARRGGBB) at one pixel size, a hot spot in pixels and a frame delay; and the
// conversions between it and the window server's frames in points.
//
// Points and pixels: `pixelsPerPoint` is how many pixels the screen's cursor theme uses per
// point (1 for a theme whose nominal size is 24, 2 for 48). Frames registered in points are
// shown at size × pixelsPerPoint × scale pixels; the image whose pixel size comes closest
// is taken and resampled when its size differs.

#include "platform/cgs/window_server_backend.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vd::x11cursors {

struct PixelCursor {
    int width = 0;
    int height = 0;
    int xHot = 0;
    int yHot = 0;
    std::uint32_t delayMs = 0; // per frame; 0 for a still cursor
    std::vector<std::vector<std::uint32_t>> frames;
    // Each frame's own delay, where a theme gives them (else delayMs for every frame).
    std::vector<std::uint32_t> frameDelaysMs;

    std::uint32_t delayOfFrame(std::size_t index) const {
        return index < frameDelaysMs.size() ? frameDelaysMs[index] : delayMs;
    }

    // A 64-bit hash of everything above: equal keys mean the same cursor on screen.
    std::uint64_t contentKey() const;
};

// The largest width or height made (the X server refuses much larger cursors).
inline constexpr int kMaxCursorPixels = 512;

// `frames` at the pixel size the screen wants (see above): frames are the images that share
// the pixel size closest to the wanted width (at most frameCount of them, at least one),
// resampled to it when they differ. Nothing when there is no image or the size is unusable.
std::optional<PixelCursor> pixelCursorFor(const cgs::CursorFrames& frames, double pixelsPerPoint,
                                          double scale);
// The cursor back in points: size and hot spot divided by pixelsPerPoint, images in
// premultiplied RGBA.
cgs::CursorFrames framesFromPixels(const PixelCursor& cursor, double pixelsPerPoint);

// Premultiplied ARGB values of an image of any layout, and an RGBA premultiplied image of them.
std::vector<std::uint32_t> argbPixels(const Image& image);
Image imageFromArgb(int width, int height, const std::vector<std::uint32_t>& pixels);
// Area-averaged resampling of premultiplied ARGB pixels (exact copy when the size is equal).
std::vector<std::uint32_t> resampleArgb(const std::vector<std::uint32_t>& pixels, int width, int height,
                                        int newWidth, int newHeight);

} // namespace vd::x11cursors
