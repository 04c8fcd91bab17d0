#pragma once
// Whether this is GNOME's Wayland session, where the GNOME Shell companion draws the pointer in
// place of the X server's named cursors, and the desktop's cursor theme and size there.

#include "platform/x11/x11_cursor_theme.h"

#include <optional>
#include <string>
#include <string_view>

namespace vd {

// XDG_SESSION_TYPE is "wayland" and XDG_CURRENT_DESKTOP names GNOME.
bool isGnomeWaylandSession(const std::string* sessionType, const std::string* currentDesktop);

// The printed forms of GNOME's settings tool: a string ("'Adwaita'") and an integer ("24").
std::optional<std::string> parseSettingsString(std::string_view text);
std::optional<int> parseSettingsInteger(std::string_view text);

// org.gnome.desktop.interface cursor-theme and cursor-size, read with GNOME's settings tool
// (bounded in time); what cannot be read comes from `fallback`.
x11cursors::DesktopCursorSettings gnomeCursorSettings(const x11cursors::DesktopCursorSettings& fallback,
                                                      int timeoutMs = 1000);

} // namespace vd
