#pragma once
// The screen's own cursors by X name, as pixels: the desktop's cursor theme's images (through
// Xcursor, every frame, at the desktop's cursor size), or, where the theme has none (no theme at
// all under a bare X server), the glyph of the core cursor font, drawn as the server draws it
// (black shape, white outline). Read once per name and kept until the desktop's theme or size
// changes (follow()).
//
// The desktop's theme and size are what its applications use: the root window's resources
// "Xcursor.theme" and "Xcursor.size" as they are now (desktops update them), else what Xcursor
// picks for this display (this process's environment, then its defaults). A theme that is not
// a name (x11_cursor_theme_files.h: a path, "..", control characters) is refused with a line for
// the log, and the default theme taken.

#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_cursor_theme_files.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace vd::x11cursors {

// The desktop's cursor theme name (empty: Xcursor's default) and size in pixels.
struct DesktopCursorSettings {
    std::string theme;
    int size = 0;
    bool operator==(const DesktopCursorSettings&) const = default;
};

// Reads them from the root window's resources now, falling back as described above; a refused
// theme is said through `report`.
DesktopCursorSettings readDesktopCursorSettings(Display* display, const ThemeFileReport& report = {});

class X11CursorTheme {
  public:
    // `display` must outlive this object.
    explicit X11CursorTheme(Display* display);
    // `report` hears what a theme file's read refused or left out.
    X11CursorTheme(Display* display, DesktopCursorSettings settings, ThemeFileReport report = {});
    ~X11CursorTheme();
    X11CursorTheme(const X11CursorTheme&) = delete;
    X11CursorTheme& operator=(const X11CursorTheme&) = delete;

    // Pixels per point of the theme: its nominal size for the arrow divided by 24 (1 when the
    // arrow comes from the core font).
    double pixelsPerPoint() const { return pixelsPerPoint_; }
    // The cursor size asked of the theme.
    int defaultSize() const { return settings_.size; }
    const DesktopCursorSettings& settings() const { return settings_; }
    // Takes new settings: forgets every cursor read. False when they are the ones in use.
    bool follow(const DesktopCursorSettings& settings);

    // The theme's images for `name`, else its core font glyph; nothing when neither exists.
    std::shared_ptr<const PixelCursor> exact(const std::string& name);
    // exact(name), else that of the first name of its group (x11_cursor_names.h) that has one,
    // else the arrow's. Nothing only when not even the arrow can be had.
    std::shared_ptr<const PixelCursor> bestFor(const std::string& name);

    // Where the picture exact(name) shows comes from: the theme whose folder holds its file (the
    // desktop's theme, one it inherits, or "default" and what that inherits, as Xcursor looks)
    // and the picture's nominal size there. Nothing for a core font glyph or no picture.
    struct PictureSource {
        std::string theme;
        int size = 0;
    };
    std::optional<PictureSource> sourceOf(const std::string& name);
    // The picture `theme` (or what it inherits) gives `name` nearest to `size` pixels; nothing
    // when it has none.
    std::shared_ptr<const PixelCursor> pictureIn(const std::string& theme, const std::string& name, int size);

    // The pictures the theme's file for `name` holds, by nominal size (the file found as for
    // exact(name), asked at the sizes themes commonly hold); empty when it has none. Read once
    // per name until follow().
    const std::map<int, std::shared_ptr<const PixelCursor>>& picturesBySize(const std::string& name);

    // The core cursor font's glyph `shape` (an even number of <X11/cursorfont.h>) with its mask.
    std::optional<PixelCursor> glyph(int shape);

  private:
    struct FontDeleter {
        Display* display;
        void operator()(void* font) const;
    };

    std::shared_ptr<const PixelCursor> load(const std::string& name);
    void measure();

    Display* display_;
    DesktopCursorSettings settings_;
    ThemeFileReport report_;
    double pixelsPerPoint_ = 1.0;
    std::map<std::string, std::shared_ptr<const PixelCursor>> cache_; // null: none for that name
    std::map<std::string, std::map<int, std::shared_ptr<const PixelCursor>>> bySize_;
    std::unique_ptr<void, FontDeleter> cursorFont_;
    bool hasTriedFont_ = false;
};

} // namespace vd::x11cursors
