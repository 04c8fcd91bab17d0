#pragma once
// The status item in the desktop's status area (menu bar, system tray): a title and an icon;
// its menu comes from the menu service (platform/menu.h).

#include "platform/image.h"

#include <memory>
#include <string>
#include <vector>

namespace vd {

// One entry of the status item's menu; the menu service defines it.
class MenuItem;

class StatusItem {
  public:
    virtual ~StatusItem() = default;
    // Whether the item has a button that can show a title (an item without one ignores
    // titles).
    virtual bool hasButton() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    // The picture shown for the item: one drawing at several pixel sizes, square, the host
    // picking the one that suits its size and pixel density. Hosts that show only the title
    // ignore it.
    virtual void setIcon(const std::vector<Image>& representations) { (void)representations; }
};

class StatusBar {
  public:
    virtual ~StatusBar() = default;
    // A new item of variable length, shown until the last reference to it goes.
    virtual std::shared_ptr<StatusItem> makeStatusItem() = 0;
};

} // namespace vd
