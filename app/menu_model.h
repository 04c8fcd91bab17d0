#pragma once
// The status menu as plain descriptions: the tree of the tray menu, its three submenus (cursor
// style, primary layout, auto-return delay) and the titles of their root entries, made from
// the settings they show. Nothing here reads settings or talks to the host; the tray
// application passes the values in and hands the result to the menu service.

#include "appearance/cursor_style.h"
#include "language/keyboard_layout_controller.h"
#include "platform/menu.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::menu_model {

// The names of the handlers the entries invoke.
namespace action {
inline constexpr const char* onSelectStyle = "onSelectStyle:";
inline constexpr const char* setCurrentInputSourceAsPrimary = "setCurrentInputSourceAsPrimary";
inline constexpr const char* selectPrimaryInputSource = "selectPrimaryInputSource:";
inline constexpr const char* clearPrimaryInputSource = "clearPrimaryInputSource";
inline constexpr const char* selectAutoReturnDelay = "selectAutoReturnDelay:";
inline constexpr const char* showCustomAutoReturnDelayDialog = "showCustomAutoReturnDelayDialog";
inline constexpr const char* forceApply = "forceApply";
inline constexpr const char* restoreSystemCursors = "restoreSystemCursors";
inline constexpr const char* checkForUpdates = "checkForUpdates:"; // handled by the updater
inline constexpr const char* toggleLaunchAtLogin = "toggleLaunchAtLogin";
inline constexpr const char* quitApp = "quitApp";
} // namespace action

// Where the entries that change after setup sit in the tray menu.
inline constexpr std::size_t kStyleRootIndex = 0;
inline constexpr std::size_t kPrimaryLayoutRootIndex = 1;
inline constexpr std::size_t kAutoReturnRootIndex = 2;
inline constexpr std::size_t kLaunchAtLoginIndex = 8;

// The auto-return delays offered in the submenu, in seconds.
inline constexpr std::array<std::int64_t, 6> kPresetDelays{0, 5, 10, 30, 60, 300};

// Every title below is in the user's language (platform/translations.h); the English source
// texts are the ones quoted here.

// The whole tray menu with its three root entries still without submenus (the makers below
// fill them); "Launch at Login" checked as given.
MenuDescription trayMenu(bool isLaunchAtLoginEnabled);

// "System cursor", "Letter badge", "Color dot", "High contrast".
std::string styleTitle(CursorStyle style);

// One entry per style, the current one checked.
MenuDescription styleMenu(CursorStyle current);

// "Use current: ..." when the current source can be described, "Clear primary layout" when a
// primary is saved, a separator, then the selectable layouts (the saved primary checked) or
// a disabled "No selectable layouts found".
MenuDescription primaryLayoutMenu(const std::optional<KeyboardInputSourceChoice>& current,
                                  const std::optional<std::string>& savedPrimary,
                                  const std::vector<KeyboardInputSourceChoice>& selectable);

// "Primary layout: " and the saved primary's menu title, "Unavailable" when it was not found,
// "Not set" when none is saved.
std::string primaryLayoutRootTitle(const std::optional<std::string>& savedPrimary,
                                   const std::optional<KeyboardInputSourceChoice>& savedChoice);

// "Off" for 0, "1 second" for 1, otherwise the number and " seconds".
std::string delayTitle(std::int64_t seconds);

// The presets (the saved one checked), a disabled checked entry for a saved delay that is no
// preset, a separator and "Custom seconds...".
MenuDescription autoReturnMenu(std::int64_t savedDelay);

// "Auto-return: " and the delay's title.
std::string autoReturnRootTitle(std::int64_t savedDelay);

// The delay typed into the custom dialog: after trimming whitespace and newlines at both
// ends, a base-10 integer with an optional "+" or "-" that fits a signed 64-bit integer and is
// 0 or more. Nothing for anything else.
std::optional<std::int64_t> parseCustomDelay(std::string_view typed);

// Why the (trimmed) text typed into the custom dialog was refused, with what is accepted: shown
// to the user, since the beep alone is not heard on most Linux desktops.
std::string customDelayRejection(std::string_view trimmed);
// Said after a custom delay above the one-day bound was stored as the bound.
std::string customDelayCapNotice();

} // namespace vd::menu_model
