/*
 * Keeps the simulated status menus and text-input alerts recordable and steerable from tests.
 * SimMenuService stores the last menu and choice handler for each status item, keyed by the item's
 * address, and also remembers the most recent item and menu. entry walks that most recent menu by
 * titles, and choose runs the recorded handler of the most recent item with the entry found.
 * SimAlerts records each text-input alert, runs an optional hook while it is open, then pops the
 * next queued answer.
 */
#include "platform/sim/sim_menu.h"

namespace vd::sim {

namespace {

const MenuItemDescription* findEntry(const MenuDescription& menu, const std::string& title) {
    for (const MenuItemDescription& item : menu.items)
        if (!item.isSeparator && item.title == title)
            return &item;
    return nullptr;
}

} // namespace

void SimMenuService::setMenu(StatusItem& item, const MenuDescription& menu, ChoiceHandler onChoose) {
    ++setCount;
    // A later setMenu for the same item replaces its earlier menu and handler.
    shown_[&item] = Shown{menu, std::move(onChoose)};
    lastItem_ = &item;
    lastMenu_ = menu;
}

std::optional<MenuDescription> SimMenuService::menuOf(const StatusItem& item) const {
    const auto it = shown_.find(&item);
    if (it == shown_.end())
        return std::nullopt;
    return it->second.menu;
}

std::optional<MenuItemDescription> SimMenuService::entry(const std::vector<std::string>& titles) const {
    if (!lastMenu_ || titles.empty())
        return std::nullopt;
    // Each title descends one level, so every title but the last must name an entry with a
    // submenu. Separators never match. Example: {"Layouts", "German"} finds "Layouts" at the top
    // and "German" in its submenu.
    const MenuDescription* menu = &*lastMenu_;
    const MenuItemDescription* found = nullptr;
    for (const std::string& title : titles) {
        if (!menu)
            return std::nullopt;
        found = findEntry(*menu, title);
        if (!found)
            return std::nullopt;
        menu = found->submenu ? &*found->submenu : nullptr;
    }
    return *found;
}

bool SimMenuService::choose(const std::vector<std::string>& titles) {
    const auto chosen = entry(titles);
    if (!chosen || !chosen->isEnabled || chosen->action.empty() || chosen->submenu)
        return false;
    // The handler is taken from lastItem_, the item whose menu entry() searched.
    const auto it = shown_.find(lastItem_);
    if (it == shown_.end() || !it->second.onChoose)
        return false;
    auto handler = it->second.onChoose; // the handler may give the item a new menu
    handler(*chosen);
    return true;
}

TextInputAlertResponse SimAlerts::runTextInput(const TextInputAlert& alert) {
    textInputAlerts.push_back(alert);
    if (whileOpen)
        whileOpen();
    // With the queue empty, the response has no button index and carries the alert's own initial
    // text.
    if (answers.empty())
        return {std::nullopt, alert.text};
    TextInputAlertResponse answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace vd::sim
