#pragma once
// The status item in the desktop's status area (menu bar, system tray): a title now; its icon
// and its menu come with the menu service.

#include <memory>
#include <string>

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
};

class StatusBar {
  public:
    virtual ~StatusBar() = default;
    // A new item of variable length, shown until the last reference to it goes.
    virtual std::shared_ptr<StatusItem> makeStatusItem() = 0;
};

} // namespace vd
