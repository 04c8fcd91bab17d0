#include "app/menu_model.h"
#include "appearance/cursor_preferences.h"

#include "language/unicode_text.h"

#include <algorithm>
#include <charconv>

namespace vd::menu_model {

namespace {

MenuItemDescription command(std::string title, std::string actionName, std::string key = {}) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.action = std::move(actionName);
    item.keyEquivalent = std::move(key);
    return item;
}

MenuItemDescription root(std::string title) {
    MenuItemDescription item;
    item.title = std::move(title);
    return item;
}

} // namespace

MenuDescription trayMenu(bool isLaunchAtLoginEnabled) {
    MenuDescription menu;
    menu.items.push_back(root(kStyleMenuTitle));
    menu.items.push_back(root(kPrimaryLayoutMenuTitle));
    menu.items.push_back(root(kAutoReturnMenuTitle));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(command("Reapply for current language", action::forceApply, "r"));
    menu.items.push_back(command("Restore system cursors", action::restoreSystemCursors, "s"));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(command("Check for Updates...", action::checkForUpdates));
    MenuItemDescription launchAtLogin = command("Launch at Login", action::toggleLaunchAtLogin);
    launchAtLogin.isChecked = isLaunchAtLoginEnabled;
    menu.items.push_back(std::move(launchAtLogin));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(command("Quit", action::quitApp, "q"));
    return menu;
}

std::string_view styleTitle(CursorStyle style) {
    switch (style) {
    case CursorStyle::system:
        return "System cursor";
    case CursorStyle::letterBadge:
        return "Letter badge";
    case CursorStyle::dotBadge:
        return "Color dot";
    case CursorStyle::highContrast:
        return "High contrast";
    }
    return "Letter badge";
}

MenuDescription styleMenu(CursorStyle current) {
    MenuDescription menu{kStyleMenuTitle, {}};
    for (const CursorStyle style : kAllCursorStyles) {
        MenuItemDescription item = command(std::string(styleTitle(style)), action::onSelectStyle);
        item.representedObject = std::string(rawValue(style));
        item.isChecked = style == current;
        menu.items.push_back(std::move(item));
    }
    return menu;
}

MenuDescription primaryLayoutMenu(const std::optional<KeyboardInputSourceChoice>& current,
                                  const std::optional<std::string>& savedPrimary,
                                  const std::vector<KeyboardInputSourceChoice>& selectable) {
    MenuDescription menu{kPrimaryLayoutMenuTitle, {}};
    if (current)
        menu.items.push_back(
            command("Use current: " + current->menuTitle(), action::setCurrentInputSourceAsPrimary));
    if (savedPrimary)
        menu.items.push_back(command("Clear primary layout", action::clearPrimaryInputSource));
    menu.items.push_back(MenuItemDescription::separator());
    if (selectable.empty()) {
        MenuItemDescription notice = root("No selectable layouts found");
        notice.isEnabled = false;
        menu.items.push_back(std::move(notice));
        return menu;
    }
    for (const KeyboardInputSourceChoice& choice : selectable) {
        MenuItemDescription item = command(choice.menuTitle(), action::selectPrimaryInputSource);
        item.representedObject = choice.sourceID;
        item.isChecked = savedPrimary && *savedPrimary == choice.sourceID;
        menu.items.push_back(std::move(item));
    }
    return menu;
}

std::string primaryLayoutRootTitle(const std::optional<std::string>& savedPrimary,
                                   const std::optional<KeyboardInputSourceChoice>& savedChoice) {
    if (!savedPrimary)
        return "Primary layout: Not set";
    if (!savedChoice)
        return "Primary layout: Unavailable";
    return "Primary layout: " + savedChoice->menuTitle();
}

std::string delayTitle(std::int64_t seconds) {
    if (seconds == 0)
        return "Off";
    if (seconds == 1)
        return "1 second";
    return std::to_string(seconds) + " seconds";
}

MenuDescription autoReturnMenu(std::int64_t savedDelay) {
    MenuDescription menu{kAutoReturnMenuTitle, {}};
    for (const std::int64_t delay : kPresetDelays) {
        MenuItemDescription item = command(delayTitle(delay), action::selectAutoReturnDelay);
        item.representedObject = delay;
        item.isChecked = delay == savedDelay;
        menu.items.push_back(std::move(item));
    }
    if (std::find(kPresetDelays.begin(), kPresetDelays.end(), savedDelay) == kPresetDelays.end()) {
        MenuItemDescription custom = root(delayTitle(savedDelay));
        custom.isEnabled = false;
        custom.isChecked = true;
        menu.items.push_back(std::move(custom));
    }
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(command("Custom seconds...", action::showCustomAutoReturnDelayDialog));
    return menu;
}

std::string autoReturnRootTitle(std::int64_t savedDelay) {
    return "Auto-return: " + delayTitle(savedDelay);
}

std::optional<std::int64_t> parseCustomDelay(std::string_view typed) {
    const std::string trimmed = text::trimmingWhitespaceAndNewlines(typed);
    std::string_view digits = trimmed;
    // One sign at most; from_chars takes a leading "-" itself but no "+".
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            return std::nullopt;
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string customDelayRejection(std::string_view trimmed) {
    const std::string range = "Enter a whole number of seconds from 0 to " +
                              std::to_string(CursorPreferences::kMaximumReturnDelaySeconds) +
                              " (one day); 0 turns automatic return off.";
    if (trimmed.empty())
        return "No delay was entered. " + range;
    std::string_view digits = trimmed;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+')
        digits.remove_prefix(1);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    const std::string quoted = "\u201C" + std::string(trimmed) + "\u201D";
    if (allDigits && negative)
        return "A delay cannot be negative. " + range;
    if (allDigits)
        return quoted + " is too large a number. " + range;
    return quoted + " is not a whole number of seconds. " + range;
}

std::string customDelayCapNotice() {
    return "The delay was capped at " + std::to_string(CursorPreferences::kMaximumReturnDelaySeconds) +
           " seconds (one day), the longest there is.";
}

} // namespace vd::menu_model
