/*
 * Detects GNOME's Wayland session from the session type and desktop name, and reads the desktop's
 * cursor theme and size by running gsettings with a time limit. Printed values are parsed
 * strictly, and any field that cannot be read or parsed keeps the fallback's value.
 */
#include "platform/desktop/gnome_wayland_session.h"

#include "platform/desktop/gnome_input_sources.h"
#include "platform/linux/command_output.h"

#include <charconv>
#include <system_error>

namespace vd {

namespace {

// Trailing newlines, carriage returns and spaces are stripped, then leading spaces only. For
// example, " 24\n" becomes "24".
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

} // namespace

bool isGnomeWaylandSession(const std::string* sessionType, const std::string* currentDesktop) {
    // A null pointer for either value means the session is not GNOME on Wayland.
    return sessionType && *sessionType == "wayland" && currentDesktop && isGnomeDesktop(*currentDesktop);
}

std::optional<std::string> parseSettingsString(std::string_view text) {
    text = trimmed(text);
    // The same quote must close the string: "'Adwaita'" gives Adwaita, while "'Adwaita\"" or a
    // bare Adwaita gives nothing. "''" gives an empty name, which gnomeCursorSettings ignores.
    if (text.size() < 2 || text.front() != text.back() || (text.front() != '\'' && text.front() != '"'))
        return std::nullopt;
    const std::string_view inner = text.substr(1, text.size() - 2);
    // Theme names carry no quotes or escapes; anything else is not taken.
    if (inner.find_first_of("'\"\\/") != std::string_view::npos || inner.size() > 255)
        return std::nullopt;
    return std::string(inner);
}

std::optional<int> parseSettingsInteger(std::string_view text) {
    text = trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number and lie in 1 to 1024. "24" gives 24; "24px", "0" and
    // "2000" give nothing.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1024)
        return std::nullopt;
    return value;
}

x11cursors::DesktopCursorSettings gnomeCursorSettings(const x11cursors::DesktopCursorSettings& fallback,
                                                      int timeoutMs) {
    // Theme and size are overridden separately, so a failed read of one still lets the other
    // apply.
    x11cursors::DesktopCursorSettings settings = fallback;
    if (const auto text =
            commandOutput({"gsettings", "get", "org.gnome.desktop.interface", "cursor-theme"}, timeoutMs))
        if (const auto theme = parseSettingsString(*text); theme && !theme->empty())
            settings.theme = *theme;
    if (const auto text =
            commandOutput({"gsettings", "get", "org.gnome.desktop.interface", "cursor-size"}, timeoutMs))
        if (const auto size = parseSettingsInteger(*text))
            settings.size = *size;
    return settings;
}

} // namespace vd
