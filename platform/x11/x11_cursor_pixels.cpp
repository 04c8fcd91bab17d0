/*
 * Converts between window-server cursor frames measured in points and the pixel cursors an X
 * server takes. pixelCursorFor works out the wanted pixel size and picks the group of same-sized
 * source images whose width is closest. It turns each chosen image into ARGB with argbPixels,
 * scales it with resampleArgb, then places the hot spot and frame delay. framesFromPixels divides
 * back into points, and contentKey hashes a finished cursor so equal cursors share one number.
 */
#include "platform/x11/x11_cursor_pixels.h"

#include "platform/image_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vd::x11cursors {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// Folds the value in as eight bytes, lowest first, each xored in and then multiplied in the FNV-1a
// manner, so every field counts alike whatever its width.
void mix(std::uint64_t& hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xff;
        hash *= kFnvPrime;
    }
}

// A non-finite value gives 0, which pixelCursorFor rejects; any other value is rounded and held to
// 1..kMaxCursorPixels, so 0.2 becomes 1, 23.6 becomes 24 and 900 becomes 512.
int clampPixels(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::lround(value), 1l, static_cast<long>(kMaxCursorPixels)));
}

// Images of the same pixel size, in their order.
struct SizeGroup {
    int width = 0;
    int height = 0;
    std::vector<const Image*> images;
};

// Groups keep the order in which each size first appears, and images keep their order within a
// group, so frame order survives.
std::vector<SizeGroup> groupBySize(const std::vector<Image>& images) {
    std::vector<SizeGroup> groups;
    for (const auto& image : images) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const SizeGroup& g) {
            return g.width == image.width() && g.height == image.height();
        });
        if (it == groups.end())
            groups.push_back({image.width(), image.height(), {&image}});
        else
            it->images.push_back(&image);
    }
    return groups;
}

} // namespace

std::uint64_t PixelCursor::contentKey() const {
    std::uint64_t hash = kFnvOffset;
    mix(hash, static_cast<std::uint64_t>(width));
    mix(hash, static_cast<std::uint64_t>(height));
    mix(hash, static_cast<std::uint64_t>(xHot));
    mix(hash, static_cast<std::uint64_t>(yHot));
    mix(hash, delayMs);
    mix(hash, frames.size());
    for (const std::uint32_t delay : frameDelaysMs)
        mix(hash, delay);
    for (const auto& frame : frames)
        for (const std::uint32_t pixel : frame) {
            // Pixels are folded as whole 32-bit values per step, not byte by byte as mix does.
            hash ^= pixel;
            hash *= kFnvPrime;
        }
    return hash;
}

std::vector<std::uint32_t> argbPixels(const Image& image) {
    const auto rgba = premultipliedRgba(image);
    std::vector<std::uint32_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // The bytes are read as R, G, B, A per pixel and repacked with alpha at the top: bytes 0A
        // 14 1E FF become 0xFF0A141E.
        pixels[i] =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return pixels;
}

Image imageFromArgb(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // The reverse split: each 0xAARRGGBB value goes out as R, G, B, A bytes, in rows of width × 4
    // bytes with no padding.
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t v = pixels[i];
        bytes[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        bytes[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        bytes[i * 4 + 2] = static_cast<std::uint8_t>(v);
        bytes[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

namespace {

// The source pixels, with their share, that one destination pixel covers along one axis.
struct Tap {
    int index;
    float weight;
};

// For example, 3 source pixels to 2: step is 1.5, so pixel 0 covers 0..1.5 (source 0 with 1,
// source 1 with 0.5, normalised to 2/3 and 1/3), and pixel 1 takes source 1 at 1/3 and source 2 at
// 2/3.
std::vector<std::vector<Tap>> areaTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        const double x0 = d * step;
        const double x1 = x0 + step;
        double total = 0;
        // Starting at the truncated x0 catches a partly covered first source pixel; the from bound
        // keeps float drift in x1 from reading past the last one.
        for (int source = static_cast<int>(x0); source < from && source < x1; ++source) {
            const double w = std::min<double>(source + 1, x1) - std::max<double>(source, x0);
            if (w > 0) {
                taps[d].push_back({source, static_cast<float>(w)});
                total += w;
            }
        }
        for (auto& tap : taps[d])
            tap.weight = static_cast<float>(tap.weight / total);
    }
    return taps;
}

} // namespace

std::vector<std::uint32_t> resampleArgb(const std::vector<std::uint32_t>& pixels, int width, int height,
                                        int newWidth, int newHeight) {
    if (width == newWidth && height == newHeight)
        return pixels;
    // Box filter, one axis at a time: across the rows into floats, then down the columns.
    const auto across = areaTaps(width, newWidth);
    const auto down = areaTaps(height, newHeight);
    // The intermediate holds newWidth × height pixels of four floats, zero-filled by the vector so
    // the taps can accumulate with +=.
    std::vector<float> rows(static_cast<std::size_t>(newWidth) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < newWidth; ++x) {
            float* out = &rows[(static_cast<std::size_t>(y) * newWidth + x) * 4];
            for (const Tap& tap : across[x]) {
                const std::uint32_t v = pixels[static_cast<std::size_t>(y) * width + tap.index];
                for (int c = 0; c < 4; ++c)
                    out[c] += tap.weight * static_cast<float>((v >> (24 - 8 * c)) & 0xff);
            }
        }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& tap : down[y]) {
                const float* in = &rows[(static_cast<std::size_t>(tap.index) * newWidth + x) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += tap.weight * in[c];
            }
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= static_cast<std::uint32_t>(std::clamp(sum[c] + 0.5f, 0.0f, 255.0f)) << (24 - 8 * c);
            out[static_cast<std::size_t>(y) * newWidth + x] = v;
        }
    return out;
}

std::optional<PixelCursor> pixelCursorFor(const cgs::CursorFrames& frames, double pixelsPerPoint,
                                          double scale) {
    if (frames.images.empty() || !(pixelsPerPoint > 0) || !(scale > 0))
        return std::nullopt;
    const Image& first = frames.images.front();
    // When the frames carry no positive size, the size in points comes from the first image's
    // pixels divided by pixelsPerPoint.
    Size size = frames.size;
    if (!(size.width > 0) || !(size.height > 0))
        size = {first.width() / pixelsPerPoint, first.height() / pixelsPerPoint};

    PixelCursor cursor;
    // For example, 16 points at 2 pixels per point and scale 1.5 give 48 pixels.
    cursor.width = clampPixels(size.width * pixelsPerPoint * scale);
    cursor.height = clampPixels(size.height * pixelsPerPoint * scale);
    // Only non-finite sizes arrive here as 0, since clampPixels lifts every finite value to at
    // least 1.
    if (cursor.width < 1 || cursor.height < 1)
        return std::nullopt;

    const auto groups = groupBySize(frames.images);
    const SizeGroup* chosen = &groups.front();
    // Only widths are compared, and on a tie the wider group wins: for 48 wanted, 32 and 64 are
    // both 16 away, so 64 is taken and scaled down.
    for (const auto& group : groups) {
        const int distance = std::abs(group.width - cursor.width);
        const int best = std::abs(chosen->width - cursor.width);
        if (distance < best || (distance == best && group.width > chosen->width))
            chosen = &group;
    }
    // At most frameCount images when that is positive, and at least one.
    std::size_t count = chosen->images.size();
    if (frames.frameCount > 0)
        count = std::min<std::size_t>(count, frames.frameCount);
    count = std::max<std::size_t>(count, 1);
    for (std::size_t i = 0; i < count; ++i)
        cursor.frames.push_back(resampleArgb(argbPixels(*chosen->images[i]), chosen->width, chosen->height,
                                             cursor.width, cursor.height));

    // Scales a hot spot in points onto the pixel grid and clamps it inside: 4 points on a 16-point
    // width at 48 pixels gives 12.
    const auto hot = [](double at, double extent, int pixels) {
        if (!std::isfinite(at) || !(extent > 0))
            return 0;
        return static_cast<int>(
            std::clamp(std::lround(at * pixels / extent), 0l, static_cast<long>(pixels - 1)));
    };
    cursor.xHot = hot(frames.hotSpot.x, size.width, cursor.width);
    cursor.yHot = hot(frames.hotSpot.y, size.height, cursor.height);
    // A single frame keeps delayMs at 0. For more frames, frameDuration in seconds becomes
    // milliseconds held to 1..60000, so 0.05 gives 50 and a non-finite duration gives 1.
    if (count > 1) {
        const double ms = std::isfinite(frames.frameDuration) ? frames.frameDuration * 1000.0 : 0.0;
        cursor.delayMs = static_cast<std::uint32_t>(std::clamp(std::lround(ms), 1l, 60000l));
    }
    return cursor;
}

cgs::CursorFrames framesFromPixels(const PixelCursor& cursor, double pixelsPerPoint) {
    cgs::CursorFrames frames;
    // Divides by pixelsPerPoint only, with no scale: 48 pixels at 2 pixels per point become 24
    // points.
    frames.size = {cursor.width / pixelsPerPoint, cursor.height / pixelsPerPoint};
    frames.hotSpot = {cursor.xHot / pixelsPerPoint, cursor.yHot / pixelsPerPoint};
    frames.frameCount = cursor.frames.size();
    // A still cursor's delay of 0 comes back as a duration of 0.
    frames.frameDuration = cursor.delayMs / 1000.0;
    for (const auto& frame : cursor.frames)
        frames.images.push_back(imageFromArgb(cursor.width, cursor.height, frame));
    return frames;
}

} // namespace vd::x11cursors
