#pragma once
// What an onlooker sees of the pointer: the cursor on screen as XFixes reports it, and the
// cursor theme's own pictures read straight from the theme files, for comparing the two.

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd::test {

struct CursorPicture {
    int width = 0;
    int height = 0;
    int xHot = 0;
    int yHot = 0;
    unsigned long serial = 0;
    std::vector<std::uint32_t> pixels; // premultiplied ARGB

    bool samePicture(const CursorPicture& other) const {
        return width == other.width && height == other.height && xHot == other.xHot && yHot == other.yHot &&
               pixels == other.pixels;
    }
    // Opaque pixels of a clear colour (a badge's disc); a theme's own arrow, I-beam and hand are
    // black, white and grey.
    int colourfulPixels() const {
        int count = 0;
        for (const std::uint32_t v : pixels) {
            const int a = static_cast<int>(v >> 24);
            const int r = static_cast<int>((v >> 16) & 0xff);
            const int g = static_cast<int>((v >> 8) & 0xff);
            const int b = static_cast<int>(v & 0xff);
            if (a > 200 && std::max({r, g, b}) - std::min({r, g, b}) > 80)
                ++count;
        }
        return count;
    }
};

inline std::optional<CursorPicture> screenCursor(Display* display) {
    std::unique_ptr<XFixesCursorImage, int (*)(void*)> image(XFixesGetCursorImage(display), XFree);
    if (!image)
        return std::nullopt;
    CursorPicture picture{image->width, image->height, image->xhot, image->yhot, image->cursor_serial, {}};
    const std::size_t count = std::size_t{image->width} * image->height;
    for (std::size_t i = 0; i < count; ++i)
        picture.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
    return picture;
}

// The first frame of cursor `name` of `theme` at `size`; nothing when the theme has none.
inline std::optional<CursorPicture> themeCursor(const char* theme, int size, const std::string& name) {
    std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> images(
        XcursorLibraryLoadImages(name.c_str(), theme, size), XcursorImagesDestroy);
    if (!images || images->nimage < 1)
        return std::nullopt;
    const XcursorImage& first = *images->images[0];
    CursorPicture picture{static_cast<int>(first.width),
                          static_cast<int>(first.height),
                          static_cast<int>(first.xhot),
                          static_cast<int>(first.yhot),
                          0,
                          {}};
    picture.pixels.assign(first.pixels, first.pixels + first.width * first.height);
    return picture;
}

// The same at the display's cursor theme and size (nothing when no cursor theme is installed).
inline std::optional<CursorPicture> themeCursor(Display* display, const std::string& name) {
    return themeCursor(XcursorGetTheme(display), XcursorGetDefaultSize(display), name);
}

} // namespace vd::test
