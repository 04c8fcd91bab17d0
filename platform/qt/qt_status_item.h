#pragma once
// The status item as a system tray icon (QSystemTrayIcon). A tray icon has no text of its
// own: the title is its tooltip, and the icon is the picture the program draws. Its menu
// (platform/qt/qt_menu.h) opens on a right click, and on a left click too, as a menu-bar item's
// would. Without a tray host the item keeps its title, icon and menu and docks when a tray
// host starts.

#include "platform/status_item.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace vd::qt {

// Receives one line about the host (no tray available, no widgets) for the system log.
using HostReporter = std::function<void(const std::string& line)>;

class QtStatusItem final : public StatusItem {
  public:
    // With `hasTray` (the application has widgets) the item is a tray icon, shown once the
    // first icon arrives; without, it only keeps its title.
    explicit QtStatusItem(bool hasTray);
    ~QtStatusItem() override;
    QtStatusItem(const QtStatusItem&) = delete;
    QtStatusItem& operator=(const QtStatusItem&) = delete;

    // A tray icon always shows its title, as the tooltip.
    bool hasButton() const override { return true; }
    void setTitle(const std::string& title) override;
    std::string title() const override { return title_; }
    // Shows the icon (the first one makes the item visible); the pictures keep their pixel
    // sizes, so that the tray picks the sharpest for its size and pixel density. The pictures
    // the program gives again (it keeps one set per badge) are converted once: the last few
    // icons are kept; the icon shown already is not given to the tray again.
    void setIcon(const std::vector<Image>& representations) override;

    // How many times an icon was given (a redraw shows as a new count).
    int iconChanges() const { return iconChanges_; }
    // The pixel sizes of the icon's pictures, smallest first.
    std::vector<int> iconPixelSizes() const;

    // Takes the menu to show; the one shown before goes once it has closed.
    void setMenu(std::unique_ptr<QMenu> menu);
    QMenu* menu() const { return menu_; }
    // Null when this item has no tray (the application has no widgets).
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }

  private:
    struct ConvertedIcon {
        std::vector<Image> representations; // keeps the pictures alive, so that they are told apart
        std::shared_ptr<QIcon> icon;
    };
    static constexpr std::size_t kConvertedIconsKept = 16;

    std::unique_ptr<QSystemTrayIcon> tray_;
    std::deque<ConvertedIcon> convertedIcons_; // most recently shown first
    std::vector<Image> shownRepresentations_;
    QMenu* menu_ = nullptr; // owned; deleted on a later turn when replaced
    std::string title_;
    bool hasTitle_ = false;
    int iconChanges_ = 0;
};

class QtStatusBar final : public StatusBar {
  public:
    explicit QtStatusBar(HostReporter report);
    // Reports once when no tray host is running (or widgets are missing) and carries on.
    std::shared_ptr<StatusItem> makeStatusItem() override;

  private:
    HostReporter report_;
    bool hasReported_ = false;
};

} // namespace vd::qt
