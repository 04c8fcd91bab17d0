#pragma once
// The status item's menu as a plain description, and the service that shows it. The program
// describes the whole tree (titles, order, separators, key equivalents, check marks, disabled
// entries, what each entry hands its handler); the host renders it and reports the entry the
// user chose. A changed menu is described anew and given again, never edited in place.

#include "platform/status_item.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vd {

// What an entry hands its handler besides its action: nothing, a text or a whole number.
using RepresentedObject = std::variant<std::monostate, std::string, std::int64_t>;

struct MenuItemDescription;

struct MenuDescription {
    std::string title;
    std::vector<MenuItemDescription> items; // top to bottom

    friend bool operator==(const MenuDescription&, const MenuDescription&) = default;
};

struct MenuItemDescription {
    bool isSeparator = false;
    std::string title;
    // The name of the handler the entry invokes ("forceApply", "onSelectStyle:"); empty for an
    // entry without action (a submenu's root, a notice).
    std::string action;
    // A lower-case letter, shown with the host's command modifier (Command, or Control on
    // Linux) and working while the menu is open; empty for none.
    std::string keyEquivalent;
    bool isChecked = false;
    bool isEnabled = true;
    RepresentedObject representedObject;
    std::optional<MenuDescription> submenu;

    static MenuItemDescription separator() {
        MenuItemDescription item;
        item.isSeparator = true;
        return item;
    }

    friend bool operator==(const MenuItemDescription&, const MenuItemDescription&) = default;
};

// The host's menus for status items.
class MenuService {
  public:
    // Receives a copy of the chosen entry.
    using ChoiceHandler = std::function<void(const MenuItemDescription& chosen)>;

    virtual ~MenuService() = default;

    // Gives `item` the menu `menu`, replacing the one it had. Choosing an enabled entry that
    // has an action calls `onChoose` on the main thread, as an ordinary event of the main loop
    // after the menu has closed (so the handler may give the item a new menu or open a
    // dialog).
    virtual void setMenu(StatusItem& item, const MenuDescription& menu, ChoiceHandler onChoose) = 0;
};

// No menus on this host: a menu given is dropped.
class NoMenuService final : public MenuService {
  public:
    void setMenu(StatusItem&, const MenuDescription&, ChoiceHandler) override {}
};

} // namespace vd
