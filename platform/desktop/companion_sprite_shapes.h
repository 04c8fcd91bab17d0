#pragma once
// Which X cursor name a sprite the GNOME Shell companion saw shows: the name whose picture in the
// desktop's cursor theme, at the sprite's size, is the sprite (size, hot spot and pixels alike,
// within a rounding step per channel). The shell draws the theme's own files, so every cursor of
// the theme is found this way; a sprite of an application's own (a picture no name shows) is
// none.

#include "platform/desktop/gnome_shell_companion_protocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd::companion {

// One picture of a theme's cursor file: premultiplied 0xAARRGGBB values.
struct ThemePicture {
    int width = 0;
    int height = 0;
    int xHot = 0;
    int yHot = 0;
    std::vector<std::uint32_t> argb;
};

// Whether `sprite` (bytes B, G, R, A) is `picture`: same size and hot spot, every channel within 2.
bool isSamePicture(const Picture& sprite, const ThemePicture& picture);

class SpriteShapes {
  public:
    // The theme's pictures for an X name at the nominal size nearest `size` (every frame); empty
    // when the theme has no such cursor.
    using Load = std::function<std::vector<ThemePicture>(const std::string& name, int size)>;
    // `names` in the order they are tried.
    SpriteShapes(std::vector<std::string> names, Load load);

    // The X name `sprite` shows, looking at `desktopSize` (the desktop's cursor size) and at the
    // sprite's own size; nothing when no name of the theme shows it.
    std::optional<std::string> nameOf(const Picture& sprite, int desktopSize);
    // Forgets every picture read (the theme or size changed).
    void forget() { loaded_.clear(); }

  private:
    const std::vector<ThemePicture>& load(const std::string& name, int size);

    std::vector<std::string> names_;
    Load load_;
    std::map<std::pair<std::string, int>, std::vector<ThemePicture>> loaded_;
};

// Reads the pictures from the theme's files (x11_cursor_theme_files.h), never blocking.
SpriteShapes::Load themeFileLoader(std::string theme, std::vector<std::string> searchPath);

} // namespace vd::companion
