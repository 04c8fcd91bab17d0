#pragma once
// Finding a cursor theme's file for an X cursor name, as Xcursor finds it, without ever blocking:
// each folder of the search path holds themes; a theme's cursor `name` is its file
// "cursors/<name>"; a theme without it hands the question on to the themes its "index.theme"
// names on its "Inherits=" line (the first such line in the search path), depth first and in
// order; when no theme has it, the "default" theme is asked. Inheritance is followed a bounded
// number of levels deep and each theme is asked once, so loops end. Every file is opened without
// blocking and only a regular file is taken (a FIFO or a device at a theme path is passed over).
//
// A theme and a cursor are names, never paths: one that is empty, holds a "/", is "." or "..",
// or holds a control character finds nothing. A cursor file is read within bounds, checked on
// its table of contents and each frame's header before any pixel is read or allocated: frames
// wider or taller than kMaxThemeFrameSide are refused, and no more than kMaxThemeFrames frames
// and kMaxThemePixelBytes of pixels are read of one file (the rest of an animation is left
// out), so a hostile theme costs a moment and little memory.

#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XcursorImages;

namespace vd::x11cursors {

struct ThemeImagesDeleter {
    void operator()(_XcursorImages* images) const;
};
// Xcursor's images of one cursor file.
using OwnedThemeImages = std::unique_ptr<_XcursorImages, ThemeImagesDeleter>;

// The bounds of a cursor file's read (the frame side is the cape files' bound).
inline constexpr std::uint32_t kMaxThemeFrameSide = 1024;
inline constexpr std::size_t kMaxThemeFrames = 64;
inline constexpr std::size_t kMaxThemePixelBytes = 8u << 20;

// Says what a read refused or left out, for the program's log.
using ThemeFileReport = std::function<void(const std::string&)>;

// Whether `name` can be a theme's or a cursor's name (see above).
bool isThemeName(const std::string& name);

// Xcursor's search path for this process (XCURSOR_PATH, else its built-in folders), a leading
// "~" replaced by the home folder.
std::vector<std::string> cursorThemeSearchPath();

// The themes an "index.theme" text inherits from, in order; nothing when it has no "Inherits"
// line.
std::optional<std::vector<std::string>> inheritedThemes(const std::string& indexText);

// The file for `name` in `theme` (or what it inherits, then "default") under `searchPath`, open
// for reading; nothing when no theme has a regular file for it. The "core" theme has no files.
// `foundIn`, when given, receives the theme whose folder holds the file.
files::OwnedFile openThemeCursorFile(const std::string& theme, const std::string& name,
                                     const std::vector<std::string>& searchPath,
                                     std::string* foundIn = nullptr);

// The images of an open cursor file nearest to `size` pixels, as Xcursor chooses them (every
// frame of an animation, within the bounds above); nothing when it is not a cursor file or no
// frame of that size is within them. `file` names it in the report.
OwnedThemeImages readThemeCursorImages(std::FILE* stream, int size, const std::string& file,
                                       const ThemeFileReport& report = {});

// The images of the file for `name` in `theme` nearest to `size` pixels (as above); nothing
// when there is no such file or it is not a cursor file.
OwnedThemeImages loadThemeCursorImages(const std::string& theme, const std::string& name, int size,
                                       const std::vector<std::string>& searchPath,
                                       const ThemeFileReport& report = {}, std::string* foundIn = nullptr);

} // namespace vd::x11cursors
