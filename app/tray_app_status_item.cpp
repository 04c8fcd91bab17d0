// The status item: created at launch with the title "BPF", retitled with the badge of the
// detected language after every refresh. The menu tree (styles, primary layout, auto-return,
// commands) is built in setupTrayMenu once the menu service exists; the hooks below are where
// it joins.

#include "app/badgepoint_tray_app.h"

namespace vd {

void BadgepointTrayApp::setupTrayMenu() {
    statusItem_ = platform_.statusBar().makeStatusItem();
    if (statusItem_ && statusItem_->hasButton())
        statusItem_->setTitle("BPF");
}

void BadgepointTrayApp::updateMenu(const LanguageState& state, const std::string& code, const std::string&) {
    if (!statusItem_ || !statusItem_->hasButton())
        return;
    std::string badge = state.language.badgeText;
    if (badge.empty())
        badge = InputLanguage::badgeTextFor(InputLanguage::normalizedCode(code));
    statusItem_->setTitle("BPF [" + badge + "]");
}

void BadgepointTrayApp::rebuildPrimaryLayoutAndAutoReturnMenus() {
    // Nothing to rebuild until the primary layout and auto-return submenus exist.
}

} // namespace vd
