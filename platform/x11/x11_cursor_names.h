#pragma once
// Which X cursor names stand for which window-server cursor identifier, and the numbered
// built-in cursors with their identifiers.
//
// An X server keeps no table of cursors by name: toolkits load "left_ptr", "xterm", "hand2" ...
// from the cursor theme, and XFixes changes every cursor that carries a name at once. So
// registering a cursor under an identifier means installing it under each X name of the
// identifier, and putting the originals back means installing the theme's cursor under every
// X name of this table (allNames()), whatever was changed before.
//
// Each X name belongs to exactly one group, and a group's first name is its main one (the
// one made current when the identifier is). Identifiers without X names (an empty list) are
// kept by the window server for copies but change nothing on screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd::x11cursors {

// The highest numbered core cursor (core cursors are 0 to 44).
inline constexpr std::int32_t kMaxCoreCursorID = 44;

// The X names of `identifier` (exact, case-sensitive), main name first; empty when it has none.
const std::vector<std::string>& namesForIdentifier(const std::string& identifier);
// Every X name of the table, each once, in table order.
const std::vector<std::string>& allNames();
// Busy, progress and half-busy names ("watch", "wait", "progress", "left_ptr_watch", their
// hashed names): they belong only to identifiers that are never decorated.
bool isBusyName(const std::string& name);
// The names of the group `name` belongs to (main name first); empty for a name not in the table.
const std::vector<std::string>& groupOfName(const std::string& name);

// The identifier of a numbered built-in cursor ("com.apple.coregraphics.Arrow" for 0,
// "com.apple.cursor.19" for 19); nothing for an unused number.
std::optional<std::string> systemCursorIdentifier(std::int32_t cursorID);
// The X names of core cursor `cursorID` (0 to 44): those of the built-in cursor with that
// number; empty for numbers outside 0 to 44 or without X names.
const std::vector<std::string>& namesForCoreCursor(std::int32_t cursorID);

} // namespace vd::x11cursors
