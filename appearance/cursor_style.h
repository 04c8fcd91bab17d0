#pragma once
// The cursor styles the user can choose, and the marker each makes for a language.

#include "appearance/cursor_marker.h"
#include "language/input_language.h"

#include <array>
#include <optional>
#include <string_view>

namespace vd {

enum class CursorStyle {
    system,       // "system": the system cursors, undecorated
    letterBadge,  // "letterBadge": the badge text on a coloured disc
    dotBadge,     // "dotBadge": a coloured dot without text
    highContrast, // "highContrast": the badge text, black on yellow
};

// Every style, in menu order.
inline constexpr std::array<CursorStyle, 4> kAllCursorStyles = {
    CursorStyle::system, CursorStyle::letterBadge, CursorStyle::dotBadge, CursorStyle::highContrast};

// The stored name of a style.
std::string_view rawValue(CursorStyle style);

// The style with exactly this stored name (case-sensitive); nothing for any other text.
std::optional<CursorStyle> cursorStyleFromRaw(std::string_view raw);

// What `style` draws on the pointer for `language`; nothing for the system style.
std::optional<CursorMarker> marker(CursorStyle style, const InputLanguage& language);

} // namespace vd
