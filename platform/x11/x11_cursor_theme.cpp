/*
 * Turns the desktop's cursor settings and X cursor names into PixelCursor pixels.
 * readDesktopCursorSettings starts from Xcursor's own theme and size and lets the root window's
 * current RESOURCE_MANAGER resources override them. X11CursorTheme finds each name's file through
 * the bounded reader of x11_cursor_theme_files and converts the Xcursor images with fromXcursor.
 * Where no file exists, it draws the core cursor font's glyph and mask on a scratch pixmap.
 * Results are cached per name in cache_ (nulls included) and bySize_, and follow() empties both
 * and measures pixelsPerPoint_ again when the settings change.
 */
#include "platform/x11/x11_cursor_theme.h"

#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_cursor_theme_files.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <type_traits>

namespace vd::x11cursors {

namespace {

// The nominal size that counts as one pixel per point: an arrow file whose nearest picture is 48
// gives pixelsPerPoint_ 48 / 24 = 2.
constexpr double kPointsOfNominalSize = 24.0;
// The arrow's X name, used to measure the theme and as bestFor's last fallback.
const std::string kArrowName = "left_ptr";

using OwnedImages = OwnedThemeImages;

// Lets a unique_ptr own an XGetImage result, so glyph frees both images on every return.
struct XImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// A server-side pixmap and a graphics context on it, freed together.
class Scratch {
  public:
    // A depth-1 pixmap on the root window's screen with a default GC on it; gc_'s initialiser
    // reads pixmap_, which works because pixmap_ is declared first. The caller keeps width and
    // height at 1 or more.
    Scratch(Display* display, int width, int height)
        : display_(display),
          pixmap_(XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 1)),
          gc_(XCreateGC(display, pixmap_, 0, nullptr)) {}
    ~Scratch() {
        XFreeGC(display_, gc_);
        XFreePixmap(display_, pixmap_);
    }
    // Not copyable, so the pixmap and GC are freed exactly once.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Pixmap pixmap() const { return pixmap_; }
    GC gc() const { return gc_; }

  private:
    Display* display_;
    Pixmap pixmap_;
    GC gc_;
};

// The theme's file is found and opened here, not by Xcursor's own lookup, whose blocking open
// would hang on a FIFO at a theme path.
const std::vector<std::string>& searchPath() {
    // Built once per process on first use, so later changes to XCURSOR_PATH or HOME are not seen.
    static const std::vector<std::string> path = cursorThemeSearchPath();
    return path;
}

// An empty theme means Xcursor's default and is asked for as "default", at the desktop's size;
// foundIn, when given, receives the theme whose folder held the file.
OwnedImages loadThemeImages(const DesktopCursorSettings& settings, const std::string& name,
                            const ThemeFileReport& report, std::string* foundIn = nullptr) {
    return loadThemeCursorImages(settings.theme.empty() ? "default" : settings.theme, name, settings.size,
                                 searchPath(), report, foundIn);
}

// Destroys the database from XrmGetStringDatabase on every return path of
// readDesktopCursorSettings.
struct XrmDeleter {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};

// The root window's RESOURCE_MANAGER property as it is now (not the copy Xlib took at open).
std::string rootResources(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // With only_if_exists False the atom is created if needed, so the read below always has a
    // valid atom.
    const Atom property = XInternAtom(display, "RESOURCE_MANAGER", False);
    // Reads up to 2^20 32-bit units from offset 0 without deleting the property; any remainder is
    // ignored. A failed read or no property gives an empty string, which the caller treats as no
    // resources.
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1 << 20, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) != Success ||
        !data)
        return {};
    // Only 8-bit data is taken as text; any other format gives an empty string.
    std::string text(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
    XFree(data);
    return text;
}

std::optional<std::string> resource(XrmDatabase database, const char* name, const char* className) {
    char* type = nullptr;
    XrmValue value{};
    if (!database || !XrmGetResource(database, name, className, &type, &value) || !value.addr)
        return std::nullopt;
    // One byte is dropped for the terminating NUL the size counts, then trailing spaces, tabs and
    // NULs are trimmed, so "Adwaita \0" becomes "Adwaita".
    std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// The first image's size and hotspot stand for the whole cursor, and every frame, the first
// included, is resampled to that size, so frames of differing size still line up. Null images are
// skipped, and a delay of 0 becomes 1 ms.
std::optional<PixelCursor> fromXcursor(const XcursorImages& images) {
    if (images.nimage < 1 || !images.images[0])
        return std::nullopt;
    const XcursorImage& first = *images.images[0];
    if (first.width < 1 || first.height < 1)
        return std::nullopt;
    PixelCursor cursor;
    cursor.width = static_cast<int>(first.width);
    cursor.height = static_cast<int>(first.height);
    cursor.xHot = static_cast<int>(first.xhot);
    cursor.yHot = static_cast<int>(first.yhot);
    for (int i = 0; i < images.nimage; ++i) {
        const XcursorImage* image = images.images[i];
        if (!image)
            continue;
        std::vector<std::uint32_t> pixels(image->pixels, image->pixels + image->width * image->height);
        cursor.frames.push_back(resampleArgb(pixels, static_cast<int>(image->width),
                                             static_cast<int>(image->height), cursor.width, cursor.height));
        cursor.frameDelaysMs.push_back(std::max<std::uint32_t>(1, image->delay));
    }
    // One frame is a still cursor, so its per-frame delays are dropped and delayMs keeps its
    // default. An animation also takes the first frame's delay, at least 1, as delayMs.
    if (cursor.frames.size() > 1)
        cursor.delayMs = std::max<std::uint32_t>(1, first.delay);
    else
        cursor.frameDelaysMs.clear();
    return cursor;
}

} // namespace

DesktopCursorSettings readDesktopCursorSettings(Display* display, const ThemeFileReport& report) {
    DesktopCursorSettings settings;
    // Stores only names isThemeName accepts; a refused name is reported and leaves settings.theme
    // as it was, possibly empty (the default theme).
    const auto takeTheme = [&](const std::string& theme) {
        if (isThemeName(theme)) {
            settings.theme = theme;
        } else if (report) {
            report("X11 cursors: the cursor theme \"" + theme +
                   "\" is not a theme name (a path, or control characters); the default theme is used");
        }
    };
    // A null or empty result leaves the theme empty.
    const char* fallbackTheme = XcursorGetTheme(display);
    if (fallbackTheme && *fallbackTheme)
        takeTheme(fallbackTheme);
    settings.size = XcursorGetDefaultSize(display);
    // The static local runs XrmInitialize on the first call only, before any database is built
    // here.
    static const bool isInitialised = [] {
        XrmInitialize();
        return true;
    }();
    (void)isInitialised;
    const std::string text = rootResources(display);
    // No resources: Xcursor's theme and size stand.
    if (text.empty())
        return settings;
    const std::unique_ptr<std::remove_pointer_t<XrmDatabase>, XrmDeleter> database(
        XrmGetStringDatabase(text.c_str()));
    if (const auto theme = resource(database.get(), "Xcursor.theme", "Xcursor.Theme");
        theme && !theme->empty())
        takeTheme(*theme);
    // The size must parse to its end (after resource's trim) and lie in 1..kMaxCursorPixels: "32"
    // is taken, while "32px", "0" or "" keep Xcursor's size.
    if (const auto size = resource(database.get(), "Xcursor.size", "Xcursor.Size")) {
        char* end = nullptr;
        const long value = std::strtol(size->c_str(), &end, 10);
        if (end != size->c_str() && *end == '\0' && value > 0 && value <= kMaxCursorPixels)
            settings.size = static_cast<int>(value);
    }
    return settings;
}

// unique_ptr calls this only for a non-null font, on the display stored in the deleter.
void X11CursorTheme::FontDeleter::operator()(void* font) const {
    XFreeFont(display, static_cast<XFontStruct*>(font));
}

// Reads the settings now, with no report.
X11CursorTheme::X11CursorTheme(Display* display)
    : X11CursorTheme(display, readDesktopCursorSettings(display)) {}

// The font starts empty and is loaded on the first glyph() call; measure() runs here so
// pixelsPerPoint() is ready at once.
X11CursorTheme::X11CursorTheme(Display* display, DesktopCursorSettings settings, ThemeFileReport report)
    : display_(display), settings_(std::move(settings)), report_(std::move(report)),
      cursorFont_(nullptr, {display}) {
    measure();
}

// Resets to 1, then, when the theme has an arrow file, divides its nominal size by 24: an arrow at
// 32 gives about 1.33. A core font arrow never counts, so a bare server stays at 1.
void X11CursorTheme::measure() {
    pixelsPerPoint_ = 1.0;
    if (const auto arrow = loadThemeImages(settings_, kArrowName, report_);
        arrow && arrow->nimage > 0 && arrow->images[0]->size > 0)
        pixelsPerPoint_ = arrow->images[0]->size / kPointsOfNominalSize;
}

// Equal settings keep both caches. Otherwise every cached cursor and size map is dropped, because
// they were read for the old theme and size. Shared pointers handed out earlier stay valid, but
// references returned by picturesBySize do not.
bool X11CursorTheme::follow(const DesktopCursorSettings& settings) {
    if (settings == settings_)
        return false;
    settings_ = settings;
    cache_.clear();
    bySize_.clear();
    measure();
    return true;
}

X11CursorTheme::~X11CursorTheme() = default;

// A null result is cached too, so a name with nothing is looked up only once until follow().
std::shared_ptr<const PixelCursor> X11CursorTheme::exact(const std::string& name) {
    if (const auto it = cache_.find(name); it != cache_.end())
        return it->second;
    auto loaded = load(name);
    cache_.emplace(name, loaded);
    return loaded;
}

// Each candidate goes through exact, so failed names are cached as well; null only when the arrow
// is missing too.
std::shared_ptr<const PixelCursor> X11CursorTheme::bestFor(const std::string& name) {
    if (auto found = exact(name))
        return found;
    for (const auto& member : groupOfName(name))
        if (auto found = exact(member))
            return found;
    return exact(kArrowName);
}

// Reads the file again rather than using cache_, to learn its theme and nominal size; a name drawn
// from the core font has no file and gives nothing.
std::optional<X11CursorTheme::PictureSource> X11CursorTheme::sourceOf(const std::string& name) {
    PictureSource source;
    const auto images = loadThemeImages(settings_, name, report_, &source.theme);
    if (!images || images->nimage < 1 || !images->images[0])
        return std::nullopt;
    source.size = static_cast<int>(images->images[0]->size);
    return source;
}

// Reads straight from `theme` under the search path, bypassing settings_, both caches and the
// report, so each call reads the file again.
std::shared_ptr<const PixelCursor> X11CursorTheme::pictureIn(const std::string& theme,
                                                             const std::string& name, int size) {
    if (const auto images = loadThemeCursorImages(theme, name, size, searchPath()))
        if (auto cursor = fromXcursor(*images))
            return std::make_shared<const PixelCursor>(std::move(*cursor));
    return nullptr;
}

const std::map<int, std::shared_ptr<const PixelCursor>>&
X11CursorTheme::picturesBySize(const std::string& name) {
    // The returned reference points into bySize_ and is valid until follow() clears it.
    if (const auto it = bySize_.find(name); it != bySize_.end())
        return it->second;
    // Xcursor takes a file's nearest size: asking at these finds every size the common themes
    // hold.
    static constexpr int kCommonSizes[] = {16, 20, 22, 24, 28, 30, 32, 36, 40,
                                           48, 56, 60, 64, 72, 80, 96, 128};
    std::map<int, std::shared_ptr<const PixelCursor>> pictures;
    const std::string theme = settings_.theme.empty() ? "default" : settings_.theme;
    for (const int size : kCommonSizes) {
        const auto images = loadThemeCursorImages(theme, name, size, searchPath(), report_);
        if (!images || images->nimage < 1 || !images->images[0])
            continue;
        const int nominal = static_cast<int>(images->images[0]->size);
        // Several asked sizes can land on one nominal size; only the first is converted, so asking
        // at 22 and 24 of a file holding only 24 keeps one entry.
        if (pictures.count(nominal) > 0)
            continue;
        if (auto cursor = fromXcursor(*images))
            pictures.emplace(nominal, std::make_shared<const PixelCursor>(std::move(*cursor)));
    }
    // An empty map is stored too, so a name without a file is not scanned again until follow().
    return bySize_.emplace(name, std::move(pictures)).first->second;
}

// The theme's file comes first. Only when it is missing or unusable is a name the core font knows
// drawn from it, with XcursorLibraryShape giving the glyph index.
std::shared_ptr<const PixelCursor> X11CursorTheme::load(const std::string& name) {
    if (const auto images = loadThemeImages(settings_, name, report_))
        if (auto cursor = fromXcursor(*images))
            return std::make_shared<const PixelCursor>(std::move(*cursor));
    const int shape = XcursorLibraryShape(name.c_str());
    if (shape >= 0)
        if (auto cursor = glyph(shape))
            return std::make_shared<const PixelCursor>(std::move(*cursor));
    return nullptr;
}

std::optional<PixelCursor> X11CursorTheme::glyph(int shape) {
    // The font is asked for once; a failed load is not retried because hasTriedFont_ stays true.
    if (!hasTriedFont_) {
        hasTriedFont_ = true;
        cursorFont_.reset(XLoadQueryFont(display_, "cursor"));
    }
    auto* font = static_cast<XFontStruct*>(cursorFont_.get());
    if (!font || shape < 0)
        return std::nullopt;
    // A glyph's metrics, or the font's max bounds when it has no per-character table; null outside
    // the font's range.
    const auto metrics = [font](unsigned character) -> const XCharStruct* {
        if (character < font->min_char_or_byte2 || character > font->max_char_or_byte2)
            return nullptr;
        return font->per_char ? &font->per_char[character - font->min_char_or_byte2] : &font->max_bounds;
    };
    const auto source = static_cast<unsigned>(shape);
    // The mask of glyph `shape` is the next glyph, shape + 1, and both must exist.
    const XCharStruct* mask = metrics(source + 1);
    if (!mask || !metrics(source))
        return std::nullopt;
    // The mask glyph's box is the cursor's; both glyphs are drawn on its origin.
    const int width = mask->rbearing - mask->lbearing;
    const int height = mask->ascent + mask->descent;
    // Bounds the pixmap and pixel buffer: an empty or oversized box gives nothing.
    if (width < 1 || height < 1 || width > kMaxCursorPixels || height > kMaxCursorPixels)
        return std::nullopt;

    Scratch scratch(display_, width, height);
    XSetFont(display_, scratch.gc(), font->fid);
    // Clears the whole pixmap to 0, then draws one character with its origin at (-lbearing,
    // ascent), so the mask's box starts at (0,0). The result is read back as a single plane, one
    // bit per pixel.
    const auto draw = [&](unsigned character) {
        XSetForeground(display_, scratch.gc(), 0);
        XFillRectangle(display_, scratch.pixmap(), scratch.gc(), 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
        XSetForeground(display_, scratch.gc(), 1);
        char byte = static_cast<char>(character);
        XDrawString(display_, scratch.pixmap(), scratch.gc(), -mask->lbearing, mask->ascent, &byte, 1);
        return std::unique_ptr<XImage, XImageDeleter>(XGetImage(display_, scratch.pixmap(), 0, 0,
                                                                static_cast<unsigned>(width),
                                                                static_cast<unsigned>(height), 1, XYPixmap));
    };
    const auto shapeBits = draw(source);
    // Both are drawn on the same pixmap one after the other; each XGetImage copies the pixels out
    // before the next clear.
    const auto maskBits = draw(source + 1);
    if (!shapeBits || !maskBits)
        return std::nullopt;

    PixelCursor cursor;
    cursor.width = width;
    cursor.height = height;
    // The hotspot is where both origins were drawn, clamped into the box: an lbearing of -7 and an
    // ascent of 8 on a 16x16 box give (7, 8).
    cursor.xHot = std::clamp(-mask->lbearing, 0, width - 1);
    cursor.yHot = std::clamp(static_cast<int>(mask->ascent), 0, height - 1);
    // Pixels outside the mask stay 0 (transparent); inside it, set shape bits become opaque black
    // and the rest opaque white.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (XGetPixel(maskBits.get(), x, y))
                pixels[static_cast<std::size_t>(y) * width + x] =
                    XGetPixel(shapeBits.get(), x, y) ? 0xff000000u : 0xffffffffu;
    // One frame and no delays: a still cursor.
    cursor.frames.push_back(std::move(pixels));
    return cursor;
}

} // namespace vd::x11cursors
