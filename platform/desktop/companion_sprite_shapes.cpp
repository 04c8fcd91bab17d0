/*
 * Finds which X cursor name a sprite from the companion shows by comparing it with the pictures of
 * a cursor theme. SpriteShapes tries a few candidate sizes and, at each size, its names in order.
 * For every name it compares the sprite with each picture a Load function returns, using
 * isSamePicture, and the first match wins. Pictures are cached per name and size until forget().
 * themeFileLoader supplies a Load function that reads the theme's cursor files.
 */
#include "platform/desktop/companion_sprite_shapes.h"

#include "platform/x11/x11_cursor_theme_files.h"

#include <X11/Xcursor/Xcursor.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace vd::companion {

namespace {

constexpr int kChannelTolerance = 2;

} // namespace

bool isSamePicture(const Picture& sprite, const ThemePicture& picture) {
    if (int(sprite.width) != picture.width || int(sprite.height) != picture.height ||
        sprite.hotX != picture.xHot || sprite.hotY != picture.yHot)
        return false;
    // Computed in size_t so that width times height cannot overflow int. The argb list must hold
    // one value per pixel and the sprite four bytes per pixel, or there is no match.
    const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    if (picture.argb.size() != count || sprite.pixels.size() != count * 4)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = picture.argb[i];
        for (int channel = 0; channel < 4; ++channel) {
            // Channel 0 is the low byte, so the channels run B, G, R, A, which is the sprite's
            // byte order. For example, 0x80FF0000 gives 0x00, 0x00, 0xFF, 0x80, and sprite bytes
            // 0, 1, 254, 128 still match because no channel differs by more than 2.
            const int theirs = int((value >> (8 * channel)) & 0xff);
            const int ours = int(sprite.pixels[i * 4 + std::size_t(channel)]);
            if (std::abs(theirs - ours) > kChannelTolerance)
                return false;
        }
    }
    return true;
}

SpriteShapes::SpriteShapes(std::vector<std::string> names, Load load)
    : names_(std::move(names)), load_(std::move(load)) {}

const std::vector<ThemePicture>& SpriteShapes::load(const std::string& name, int size) {
    const auto key = std::make_pair(name, size);
    if (const auto it = loaded_.find(key); it != loaded_.end())
        return it->second;
    // Empty results are cached too, so a name the theme lacks is not read again. The returned
    // reference stays valid until forget(), because map nodes do not move when others are
    // inserted.
    return loaded_.emplace(key, load_ ? load_(name, size) : std::vector<ThemePicture>{}).first->second;
}

std::optional<std::string> SpriteShapes::nameOf(const Picture& sprite, int desktopSize) {
    std::vector<int> sizes;
    // Builds the candidate sizes without duplicates or non-positive values. A 48x48 sprite with
    // desktopSize 24 tries 48, then 24.
    for (const int size : {int(sprite.width), int(sprite.height), desktopSize, desktopSize * 2})
        if (size > 0 && std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    for (const int size : sizes)
        for (const auto& name : names_)
            for (const auto& picture : load(name, size))
                if (isSamePicture(sprite, picture))
                    return name;
    return std::nullopt;
}

SpriteShapes::Load themeFileLoader(std::string theme, std::vector<std::string> searchPath) {
    return [theme = std::move(theme), searchPath = std::move(searchPath)](const std::string& name, int size) {
        std::vector<ThemePicture> pictures;
        const auto images =
            x11cursors::loadThemeCursorImages(theme.empty() ? "default" : theme, name, size, searchPath);
        if (!images)
            return pictures;
        for (int i = 0; i < images->nimage; ++i) {
            const XcursorImage* image = images->images[i];
            // Null, empty or oversized images are skipped, and the name's other images are still
            // kept.
            if (!image || image->width == 0 || image->height == 0 || image->width > kMaxPictureSide ||
                image->height > kMaxPictureSide)
                continue;
            ThemePicture picture;
            picture.width = int(image->width);
            picture.height = int(image->height);
            picture.xHot = int(image->xhot);
            picture.yHot = int(image->yhot);
            picture.argb.assign(image->pixels, image->pixels + std::size_t(image->width) * image->height);
            pictures.push_back(std::move(picture));
        }
        return pictures;
    };
}

} // namespace vd::companion
