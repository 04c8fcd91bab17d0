#pragma once
// The status item's icon: the badge of the current language in the chosen style, drawn by the
// cursor marker drawing so that the tray shows what the pointer carries. The system style
// marks nothing on the pointer; its icon is a neutral grey badge with the language's text.

#include "appearance/cursor_marker.h"
#include "appearance/cursor_style.h"
#include "language/input_language.h"
#include "platform/graphics.h"
#include "platform/image.h"

#include <array>
#include <cstddef>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

// Square pixel sizes drawn for the tray: the usual tray sizes and twice the common ones, so
// that the tray finds a sharp picture at its size and pixel density.
inline constexpr std::array<int, 7> kTrayIconPixelSizes{16, 22, 24, 32, 44, 48, 64};

// The badge the icon shows for `language` in `style`.
CursorMarker trayIconMarker(CursorStyle style, const InputLanguage& language);

// The badge filling a square canvas at each of kTrayIconPixelSizes, smallest first; sizes
// whose canvas cannot be made are left out.
std::vector<Image> drawTrayIcon(Graphics& graphics, const CursorMarker& marker);

// The badge filling a square canvas of `pixels` on each side; nothing when the canvas cannot
// be made.
std::optional<Image> drawBadgeIcon(Graphics& graphics, const CursorMarker& marker, int pixels);

// The icons drawn so far, by badge (the language's text and the style's colours): a switch back
// to a language shows the pictures drawn for it the first time. Keeps the kCapacity most
// recently used.
class TrayIconMemo {
  public:
    static constexpr std::size_t kCapacity = 16;

    // The icon for `marker`, drawn with `graphics` the first time it is asked for.
    const std::vector<Image>& icon(Graphics& graphics, const CursorMarker& marker);

  private:
    std::list<std::pair<CursorMarker, std::vector<Image>>> entries_; // most recently used first
};

// The program's own icon (menus, the package): the letter badge of English, as the tray shows
// it in the default style.
CursorMarker applicationIconMarker();

} // namespace vd
