/*
 * Builds the tray menu, its three submenus and the titles of their root entries as MenuDescription
 * values. It also makes the texts of the custom-delay dialog. Each maker takes the settings it
 * shows as arguments and returns a new description. The unnamed-namespace helpers give the shared
 * submenu titles, which are also used for the tray menu's root entries, and build the two kinds of
 * entry: ones with an action and ones with only a title. parseCustomDelay and customDelayRejection
 * work as a pair on the dialog's text: the first accepts a value, the second explains a refusal.
 */
#include "app/menu_model.h"
#include "appearance/cursor_preferences.h"

#include "language/unicode_text.h"
#include "platform/translations.h"

#include <algorithm>
#include <charconv>

namespace vd::menu_model {

namespace {

std::string styleMenuTitle() {
    return ui::translated("TrayMenu", "Cursor style");
}

std::string primaryLayoutMenuTitle() {
    return ui::translated("TrayMenu", "Primary layout");
}

std::string autoReturnMenuTitle() {
    return ui::translated("TrayMenu", "Auto-return timer");
}

// An entry that invokes the named handler. An empty `key` leaves it without a key equivalent.
MenuItemDescription command(std::string title, std::string actionName, std::string key = {}) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.action = std::move(actionName);
    item.keyEquivalent = std::move(key);
    return item;
}

// An entry with a title but no action. It is used for the root entries that later get submenus,
// and for disabled notices.
MenuItemDescription root(std::string title) {
    MenuItemDescription item;
    item.title = std::move(title);
    return item;
}

} // namespace

// The push order sets the indices the header relies on: 0 style, 1 primary layout, 2 auto-return,
// 3 separator, 4 reapply, 5 restore, 6 separator, 7 updates, 8 launch at login, 9 separator, 10
// quit. Adding or removing an entry before index 8 means kLaunchAtLoginIndex and the root indices
// must change with it.
MenuDescription trayMenu(bool isLaunchAtLoginEnabled) {
    MenuDescription menu;
    menu.items.push_back(root(styleMenuTitle()));
    menu.items.push_back(root(primaryLayoutMenuTitle()));
    menu.items.push_back(root(autoReturnMenuTitle()));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(
        command(ui::translated("TrayMenu", "Reapply for current language"), action::forceApply, "r"));
    menu.items.push_back(
        command(ui::translated("TrayMenu", "Restore system cursors"), action::restoreSystemCursors, "s"));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(
        command(ui::translated("TrayMenu", "Check for Updates..."), action::checkForUpdates));
    MenuItemDescription launchAtLogin =
        command(ui::translated("TrayMenu", "Launch at Login"), action::toggleLaunchAtLogin);
    launchAtLogin.isChecked = isLaunchAtLoginEnabled;
    menu.items.push_back(std::move(launchAtLogin));
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(command(ui::translated("TrayMenu", "Quit"), action::quitApp, "q"));
    return menu;
}

// letterBadge breaks out to the text after the switch. So does any value outside the four
// enumerators, so both give "Letter badge".
std::string styleTitle(CursorStyle style) {
    switch (style) {
    case CursorStyle::system:
        return ui::translated("TrayMenu", "System cursor");
    case CursorStyle::letterBadge:
        break;
    case CursorStyle::dotBadge:
        return ui::translated("TrayMenu", "Color dot");
    case CursorStyle::highContrast:
        return ui::translated("TrayMenu", "High contrast");
    }
    return ui::translated("TrayMenu", "Letter badge");
}

// Makes one entry per element of kAllCursorStyles, in that order. The style's raw value is stored
// as a string in representedObject so the handler can map the entry back to a style. Only the
// entry equal to `current` is checked.
MenuDescription styleMenu(CursorStyle current) {
    MenuDescription menu{styleMenuTitle(), {}};
    for (const CursorStyle style : kAllCursorStyles) {
        MenuItemDescription item = command(styleTitle(style), action::onSelectStyle);
        item.representedObject = std::string(rawValue(style));
        item.isChecked = style == current;
        menu.items.push_back(std::move(item));
    }
    return menu;
}

// Example: with a current source, no saved primary and two selectable layouts, the result is "Use
// current: …", a separator and two unchecked entries. With both optionals empty, the menu starts
// with the separator.
MenuDescription primaryLayoutMenu(const std::optional<KeyboardInputSourceChoice>& current,
                                  const std::optional<std::string>& savedPrimary,
                                  const std::vector<KeyboardInputSourceChoice>& selectable) {
    MenuDescription menu{primaryLayoutMenuTitle(), {}};
    if (current)
        menu.items.push_back(
            command(ui::withArguments(ui::translated("TrayMenu", "Use current: %1"), {current->menuTitle()}),
                    action::setCurrentInputSourceAsPrimary));
    if (savedPrimary)
        menu.items.push_back(
            command(ui::translated("TrayMenu", "Clear primary layout"), action::clearPrimaryInputSource));
    menu.items.push_back(MenuItemDescription::separator());
    // The separator is already added, so any "Use current" or "Clear" entry still sits above the
    // disabled notice.
    if (selectable.empty()) {
        MenuItemDescription notice = root(ui::translated("TrayMenu", "No selectable layouts found"));
        notice.isEnabled = false;
        menu.items.push_back(std::move(notice));
        return menu;
    }
    for (const KeyboardInputSourceChoice& choice : selectable) {
        MenuItemDescription item = command(choice.menuTitle(), action::selectPrimaryInputSource);
        item.representedObject = choice.sourceID;
        // An entry is checked only when a primary is saved and its ID equals this choice's
        // sourceID. A saved ID that is not in `selectable` leaves every entry unchecked.
        item.isChecked = savedPrimary && *savedPrimary == choice.sourceID;
        menu.items.push_back(std::move(item));
    }
    return menu;
}

std::string primaryLayoutRootTitle(const std::optional<std::string>& savedPrimary,
                                   const std::optional<KeyboardInputSourceChoice>& savedChoice) {
    // Checked in order: no saved ID gives "Not set". A saved ID without a found choice gives
    // "Unavailable". Otherwise the choice's own menu title is used.
    const std::string shown = !savedPrimary  ? ui::translated("TrayMenu", "Not set")
                              : !savedChoice ? ui::translated("TrayMenu", "Unavailable")
                                             : savedChoice->menuTitle();
    return ui::withArguments(ui::translated("TrayMenu", "Primary layout: %1"), {shown});
}

std::string delayTitle(std::int64_t seconds) {
    if (seconds == 0)
        return ui::translated("TrayMenu", "Off");
    // Its own text, as the English plural rule would give "1 seconds" for "%n seconds".
    if (seconds == 1)
        return ui::translated("TrayMenu", "1 second");
    // Any other value, including a negative one, goes through the count form. For example, 30
    // fills %n with 30 and uses the plural that the translation picks.
    return ui::translatedCount("TrayMenu", "%n seconds", nullptr, seconds);
}

MenuDescription autoReturnMenu(std::int64_t savedDelay) {
    MenuDescription menu{autoReturnMenuTitle(), {}};
    for (const std::int64_t delay : kPresetDelays) {
        MenuItemDescription item = command(delayTitle(delay), action::selectAutoReturnDelay);
        // The delay itself, as an int64, travels with the entry to selectAutoReturnDelay.
        item.representedObject = delay;
        item.isChecked = delay == savedDelay;
        menu.items.push_back(std::move(item));
    }
    // For a saved delay that is not a preset, such as 45, no preset is checked. A disabled,
    // checked "45 seconds" entry is added so the current value is still visible.
    if (std::find(kPresetDelays.begin(), kPresetDelays.end(), savedDelay) == kPresetDelays.end()) {
        MenuItemDescription custom = root(delayTitle(savedDelay));
        custom.isEnabled = false;
        custom.isChecked = true;
        menu.items.push_back(std::move(custom));
    }
    menu.items.push_back(MenuItemDescription::separator());
    menu.items.push_back(
        command(ui::translated("TrayMenu", "Custom seconds..."), action::showCustomAutoReturnDelayDialog));
    return menu;
}

std::string autoReturnRootTitle(std::int64_t savedDelay) {
    return ui::withArguments(ui::translated("TrayMenu", "Auto-return: %1"), {delayTitle(savedDelay)});
}

// Traces: " +42\n" trims to "+42", then "42", then 42. "++5" and "+-5" give nothing, as does "+"
// alone. "-5" parses to -5 and is refused by the `value < 0` test. "-0" parses to 0 and is
// accepted. "5s" stops early, so `end` falls short of the end. A number too large for int64 gives
// result_out_of_range. There is no upper bound here other than the int64 range.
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

// This sorts refused text into four reasons. Empty text gives "nothing entered". A sign followed
// only by digits, with '-', gives "negative". Only digits, with no sign or with '+', gives "too
// large", because parseCustomDelay refuses such text only when it overflows. Anything else, such
// as "++5" or "1.5", gives "not a whole number".
std::string customDelayRejection(std::string_view trimmed) {
    const std::string range = ui::withArguments(
        ui::translated(
            "CustomDelayDialog",
            "Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off."),
        {std::to_string(CursorPreferences::kMaximumReturnDelaySeconds)});
    if (trimmed.empty())
        return ui::withArguments(ui::translated("CustomDelayDialog", "No delay was entered. %1"), {range});
    std::string_view digits = trimmed;
    // `trimmed` is known to be non-empty here, so front() is valid.
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+')
        digits.remove_prefix(1);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits && negative)
        return ui::withArguments(ui::translated("CustomDelayDialog", "A delay cannot be negative. %1"),
                                 {range});
    if (allDigits)
        return ui::withArguments(ui::translated("CustomDelayDialog", "“%1” is too large a number. %2"),
                                 {trimmed, range});
    return ui::withArguments(ui::translated("CustomDelayDialog", "“%1” is not a whole number of seconds. %2"),
                             {trimmed, range});
}

// The bound is passed as the count, so the plural form and %n both follow its value.
std::string customDelayCapNotice() {
    const std::int64_t bound = CursorPreferences::kMaximumReturnDelaySeconds;
    return ui::translatedCount("CustomDelayDialog",
                               "The delay was capped at %n seconds (one day), the longest there is.", nullptr,
                               bound);
}

} // namespace vd::menu_model
