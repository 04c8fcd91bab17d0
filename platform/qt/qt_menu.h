#pragma once
// Menus for status items as Qt menus: a description is rendered into a QMenu (QActions with
// their text, check mark, enabled state and a Ctrl+<letter> shortcut, QMenus for submenus). An
// item's first menu is made anew; every later description changes the menu it shows in place,
// entry by entry, so that a menu given again on every switch (its "Use current:" entry) makes no
// new widgets. A choice reaches the handler as a queued call, after the menu has closed.

#include "platform/menu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace vd::qt {

class QtMenuService final : public MenuService {
  public:
    // Choices are delivered only while `isAccepting` says so (the application is not
    // terminating), so that a click queued just before a quit does not act after it.
    explicit QtMenuService(std::function<bool()> isAccepting = {}) : isAccepting_(std::move(isAccepting)) {}

    // `item` must be a QtStatusItem; other items are left alone.
    void setMenu(StatusItem& item, const MenuDescription& menu, ChoiceHandler onChoose) override;

  private:
    std::function<bool()> isAccepting_;
};

// Deletes a Qt menu where QMenu is complete, so that users of this header need not include Qt.
struct QMenuDeleter {
    void operator()(QMenu* menu) const;
};
using MenuPointer = std::unique_ptr<QMenu, QMenuDeleter>;

// The description rendered as a new Qt menu.
MenuPointer renderMenu(const MenuDescription& menu, const MenuService::ChoiceHandler& onChoose);

// What a Qt menu shows, read back from its widgets as a description: titles as the user reads
// them, separators, check marks, enabled states, the letter of a Ctrl+<letter> shortcut, and
// the action and represented object each entry carries.
MenuDescription readMenu(const QMenu& menu);

// The menu a QtStatusItem shows now, read back; nothing for another item or one without menu.
std::optional<MenuDescription> shownMenu(const StatusItem& item);

// Clicks the entry reached from the item's menu by following `titles` (root item titles, then
// the entry's), as the user would. False when there is no such enabled entry.
bool clickShownMenuItem(StatusItem& item, const std::vector<std::string>& titles);

} // namespace vd::qt
