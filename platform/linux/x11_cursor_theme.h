#pragma once
// The screen's own cursors by X name, as pixels: the cursor theme's images (through Xcursor, at
// the size Xcursor picks for the display), or, where the theme has none (no theme at all under
// a bare X server), the glyph of the core cursor font, drawn as the server draws it (black
// shape, white outline). Read once per name and kept: a theme changed while the program runs
// is seen by the next run.

#include "platform/linux/x11_cursor_pixels.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace vd::x11cursors {

class X11CursorTheme {
  public:
    // `display` must outlive this object.
    explicit X11CursorTheme(Display* display);
    ~X11CursorTheme();
    X11CursorTheme(const X11CursorTheme&) = delete;
    X11CursorTheme& operator=(const X11CursorTheme&) = delete;

    // Pixels per point of the theme: its nominal size for the arrow divided by 24 (1 when the
    // arrow comes from the core font).
    double pixelsPerPoint() const { return pixelsPerPoint_; }
    // The cursor size Xcursor asks themes for on this display.
    int defaultSize() const { return defaultSize_; }

    // The theme's images for `name`, else its core font glyph; nothing when neither exists.
    std::shared_ptr<const PixelCursor> exact(const std::string& name);
    // exact(name), else that of the first name of its group (x11_cursor_names.h) that has one,
    // else the arrow's. Nothing only when not even the arrow can be had.
    std::shared_ptr<const PixelCursor> bestFor(const std::string& name);

    // The core cursor font's glyph `shape` (an even number of <X11/cursorfont.h>) with its mask.
    std::optional<PixelCursor> glyph(int shape);

  private:
    struct FontDeleter {
        Display* display;
        void operator()(void* font) const;
    };

    std::shared_ptr<const PixelCursor> load(const std::string& name);

    Display* display_;
    int defaultSize_ = 0;
    double pixelsPerPoint_ = 1.0;
    std::map<std::string, std::shared_ptr<const PixelCursor>> cache_; // null: none for that name
    std::unique_ptr<void, FontDeleter> cursorFont_;
    bool hasTriedFont_ = false;
};

} // namespace vd::x11cursors
