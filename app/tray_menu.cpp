// The status menu: the three submenus built from the settings they show, the menu given to
// the status item whenever it changes, and the commands its entries invoke.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "app/log_text.h"
#include "app/menu_model.h"
#include "language/unicode_text.h"
#include "platform/translations.h"

#include <algorithm>

namespace vd {

namespace {

// This 5 s hold after a manual restore is longer than the 1 s hold after an apply.
constexpr double kRestoreWatchdogSuppression = 5.0;

// Returns text only when the variant holds a string. Any other payload gives nullopt, which the
// callers treat as no choice.
std::optional<std::string> stringOf(const RepresentedObject& object) {
    if (const auto* text = std::get_if<std::string>(&object))
        return *text;
    return std::nullopt;
}

} // namespace

MenuDescription BadgepointTrayApp::makeStyleMenu() {
    return menu_model::styleMenu(preferences_.style());
}

MenuDescription BadgepointTrayApp::makePrimaryLayoutMenu() {
    const auto primary = preferences_.primaryInputSourceID();
    auto current = keyboardLayouts_.choice(platform_.inputSources().copyCurrentKeyboardInputSource());
    // The menu lists the enabled selectable sources.
    const auto selectable = keyboardLayouts_.enabledSelectableSources();
    // A source that cannot be selected (a desktop that lets no program switch it) is no primary.
    if (current &&
        std::none_of(selectable.begin(), selectable.end(),
                     [&](const KeyboardInputSourceChoice& c) { return c.sourceID == current->sourceID; }))
        current.reset();
    MenuDescription menu = menu_model::primaryLayoutMenu(current, primary, selectable);
    // Root titles are set only once trayMenu_ has items; an empty menu has no root item to
    // retitle. The submenu itself is still built and returned.
    if (!trayMenu_.items.empty()) {
        // The saved choice is looked up only when a primary source is set.
        const auto saved = primary ? keyboardLayouts_.sourceChoice(*primary) : std::nullopt;
        rootItem(menu_model::kPrimaryLayoutRootIndex).title =
            menu_model::primaryLayoutRootTitle(primary, saved);
    }
    return menu;
}

MenuDescription BadgepointTrayApp::makeAutoReturnMenu() {
    const std::int64_t delay = preferences_.primaryInputSourceReturnDelaySeconds();
    if (!trayMenu_.items.empty())
        rootItem(menu_model::kAutoReturnRootIndex).title = menu_model::autoReturnRootTitle(delay);
    return menu_model::autoReturnMenu(delay);
}

// Rebuilds both submenus and installs the menu every time, unlike followInputSourcesInMenu.
void BadgepointTrayApp::rebuildPrimaryLayoutAndAutoReturnMenus() {
    if (trayMenu_.items.empty())
        return;
    rootItem(menu_model::kPrimaryLayoutRootIndex).submenu = makePrimaryLayoutMenu();
    rootItem(menu_model::kAutoReturnRootIndex).submenu = makeAutoReturnMenu();
    installTrayMenu();
}

void BadgepointTrayApp::followInputSourcesInMenu() {
    if (trayMenu_.items.empty())
        return;
    // The copy is compared after rebuilding, including any root title makePrimaryLayoutMenu
    // changed. The menu is installed again only on a difference, so frequent source changes do not
    // keep re-installing an identical menu.
    const MenuDescription before = trayMenu_;
    rootItem(menu_model::kPrimaryLayoutRootIndex).submenu = makePrimaryLayoutMenu();
    if (!(trayMenu_ == before))
        installTrayMenu();
}

void BadgepointTrayApp::installTrayMenu() {
    // Without a status item the menu is not installed and choices cannot arrive.
    if (!statusItem_)
        return;
    platform_.menus().setMenu(
        *statusItem_, trayMenu_,
        [alive = std::weak_ptr<int>(liveness_), this](const MenuItemDescription& chosen) {
            if (!alive.expired())
                handleMenuChoice(chosen);
        });
}

void BadgepointTrayApp::handleMenuChoice(const MenuItemDescription& chosen) {
    namespace action = menu_model::action;
    const std::string& name = chosen.action;
    // Dispatch is by action name. A name matching none of these is ignored.
    if (name == action::onSelectStyle)
        onSelectStyle(chosen.representedObject);
    else if (name == action::setCurrentInputSourceAsPrimary)
        setCurrentInputSourceAsPrimary();
    else if (name == action::selectPrimaryInputSource)
        selectPrimaryInputSource(stringOf(chosen.representedObject));
    else if (name == action::clearPrimaryInputSource)
        clearPrimaryInputSource();
    else if (name == action::selectAutoReturnDelay)
        selectAutoReturnDelay(chosen.representedObject);
    else if (name == action::showCustomAutoReturnDelayDialog)
        showCustomAutoReturnDelayDialog();
    else if (name == action::forceApply)
        forceApply();
    else if (name == action::restoreSystemCursors)
        restoreSystemCursors();
    else if (name == action::checkForUpdates) {
        if (updaterController_)
            updaterController_->checkForUpdates();
    } else if (name == action::toggleLaunchAtLogin)
        toggleLaunchAtLogin();
    else if (name == action::quitApp)
        quitApp();
}

void BadgepointTrayApp::onSelectStyle(const RepresentedObject& styleObject) {
    // A non-string payload or an unknown raw value leaves the style unchanged.
    const auto raw = stringOf(styleObject);
    if (!raw)
        return;
    const auto style = cursorStyleFromRaw(*raw);
    if (!style)
        return;
    preferences_.setStyle(*style);
    // The cached decorations depend on the style, so the cache is dropped before the forced
    // re-apply.
    if (cursorController_)
        cursorController_->invalidateCapeCache();
    AppLog::info("Style changed globally: style=" + *raw);
    if (!trayMenu_.items.empty()) {
        rootItem(menu_model::kStyleRootIndex).submenu = makeStyleMenu();
        installTrayMenu();
    }
    // Resetting iconTitle_ makes updateMenu draw the icon again even when the title text stays the
    // same.
    iconTitle_.reset(); // the icon shows the style too
    // Forced, because the language code and source have not changed.
    refreshStateAndApplyCursor(true, "style-change");
}

void BadgepointTrayApp::forceApply() {
    AppLog::info("Manual reapply requested from tray menu");
    refreshStateAndApplyCursor(true, "manual");
}

void BadgepointTrayApp::restoreSystemCursors() {
    // A stabilisation re-apply still pending from an earlier apply would put the marker back.
    cancelStabilizationReapplies();
    const bool result = cursorController_ ? cursorController_->restoreOriginal() : false;
    AppLog::info(std::string("Restore system cursors requested from tray menu result=") +
                 log_text::boolean(result));
    // The watchdog is held off and given the restored cursor's seed, so the restore is not taken
    // for an outside change and re-applied.
    watchdogSuppressedUntil_ = now() + kRestoreWatchdogSuppression;
    lastObservedCursorSeed_ = currentCursorSeed();
}

void BadgepointTrayApp::selectAutoReturnDelay(const RepresentedObject& delayObject) {
    // Only an int64 payload is accepted; anything else changes nothing.
    const auto* delay = std::get_if<std::int64_t>(&delayObject);
    if (!delay)
        return;
    preferences_.setPrimaryInputSourceReturnDelaySeconds(*delay);
    rebuildPrimaryLayoutAndAutoReturnMenus();
    // Rescheduled with the currently detected source, so the new delay takes effect without
    // waiting for a switch.
    schedulePrimaryLayoutReturnIfNeeded(detector_.detect().language.sourceID, "auto-return-delay-selection");
}

void BadgepointTrayApp::showCustomAutoReturnDelayDialog() {
    TextInputAlert alert;
    alert.messageText = ui::translated("CustomDelayDialog", "Auto-return timer");
    alert.informativeText =
        ui::translated("CustomDelayDialog", "Enter delay in seconds. Use 0 to disable automatic return.");
    alert.style = AlertStyle::Informational;
    alert.text = std::to_string(preferences_.primaryInputSourceReturnDelaySeconds());
    alert.placeholder = ui::translated("CustomDelayDialog", "Seconds");
    alert.fieldWidth = 220;
    alert.fieldHeight = 24;
    alert.buttons = {ui::translated("CustomDelayDialog", "Save"),
                     ui::translated("CustomDelayDialog", "Cancel")};

    Alerts& alerts = platform_.alerts();
    const TextInputAlertResponse response = alerts.runTextInput(alert);
    // Button 0 is Save, the first in the list. Cancel, or no button at all, returns without
    // saving.
    if (response.button != std::optional<std::size_t>(0))
        return;

    const std::string trimmed = text::trimmingWhitespaceAndNewlines(response.text);
    const auto delay = menu_model::parseCustomDelay(trimmed);
    // A rejected value saves nothing: the user gets a beep, a log line and a warning naming the
    // text entered.
    if (!delay) {
        alerts.beep();
        AppLog::warn("Auto-return custom delay rejected: " + trimmed);
        alerts.showMessage(
            MessageAlert{alert.messageText, menu_model::customDelayRejection(trimmed), AlertStyle::Warning});
        return;
    }
    preferences_.setPrimaryInputSourceReturnDelaySeconds(*delay);
    rebuildPrimaryLayoutAndAutoReturnMenus();
    schedulePrimaryLayoutReturnIfNeeded(detector_.detect().language.sourceID, "auto-return-custom-delay");
    // The notice follows the save when the entered value exceeds kMaximumReturnDelaySeconds.
    if (*delay > CursorPreferences::kMaximumReturnDelaySeconds)
        alerts.showMessage(
            MessageAlert{alert.messageText, menu_model::customDelayCapNotice(), AlertStyle::Informational});
}

void BadgepointTrayApp::quitApp() {
    platform_.application().terminate();
}

void BadgepointTrayApp::toggleLaunchAtLogin() {
    // The toggle direction comes from whether the login item exists now, not from the menu's check
    // mark.
    if (loginItem_->exists()) {
        removeLaunchAgent();
        AppLog::info("Launch at Login disabled");
    } else {
        installLaunchAgent();
        AppLog::info("Launch at Login enabled");
    }
    // Without a built menu the change is made but nothing is shown.
    if (trayMenu_.items.empty())
        return;
    // Read back: a write or delete that failed shows as such.
    rootItem(menu_model::kLaunchAtLoginIndex).isChecked = loginItem_->exists();
    installTrayMenu();
}

void BadgepointTrayApp::installLaunchAgent() {
    loginItem_->install();
}

void BadgepointTrayApp::removeLaunchAgent() {
    loginItem_->remove();
}

} // namespace vd
