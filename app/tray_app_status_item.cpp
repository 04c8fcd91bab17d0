// The status item: created at launch with the title "BPF", retitled with the badge of the
// detected language after every refresh, its icon the badge drawn as the pointer shows it.

#include "app/badgepoint_tray_app.h"
#include "app/menu_model.h"
#include "app/tray_menu_icon.h"

namespace vd {

namespace {

constexpr const char* kInitialTitle = "BPF";

} // namespace

void BadgepointTrayApp::setupTrayMenu() {
    statusItem_ = platform_.statusBar().makeStatusItem();
    if (statusItem_ && statusItem_->hasButton()) {
        statusItem_->setTitle(kInitialTitle);
        showIcon(InputLanguage::unknown());
        iconTitle_ = kInitialTitle;
    }
    trayMenu_ = menu_model::trayMenu(loginItem_->exists());
    rootItem(menu_model::kStyleRootIndex).submenu = makeStyleMenu();
    rootItem(menu_model::kPrimaryLayoutRootIndex).submenu = makePrimaryLayoutMenu();
    rootItem(menu_model::kAutoReturnRootIndex).submenu = makeAutoReturnMenu();
    installTrayMenu();
}

void BadgepointTrayApp::updateMenu(const LanguageState& state, const std::string& code, const std::string&) {
    if (!statusItem_ || !statusItem_->hasButton())
        return;
    InputLanguage shown = state.language;
    if (shown.badgeText.empty())
        shown.badgeText = InputLanguage::badgeTextFor(InputLanguage::normalizedCode(code));
    const std::string title = "BPF [" + shown.badgeText + "]";
    statusItem_->setTitle(title);
    // The poll lands here four times a second: the icon is given only when it would change.
    if (iconTitle_ == title)
        return;
    showIcon(shown);
    iconTitle_ = title;
}

void BadgepointTrayApp::showIcon(const InputLanguage& language) {
    const CursorMarker badge = trayIconMarker(preferences_.style(language), language);
    statusItem_->setIcon(trayIcons_.icon(platform_.graphics(), badge));
}

} // namespace vd
