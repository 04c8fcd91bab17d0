#pragma once
// The program's tray menu used as a user would: a right click on its docked tray icon, the menu
// seen as a new mapped override-redirect window on the root, closed with Escape.

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"
#include "tests/e2e/tray_menu_support.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace vd::test {

class TrayMenuDriver {
  public:
    TrayMenuDriver(X11Display& onlooker, X11InputDriver& user) : onlooker_(onlooker), user_(user) {}

    std::optional<std::pair<int, int>> trayIcon() { return dockedTrayIcon(onlooker_); }
    std::vector<Window> popups() { return popupWindows(onlooker_); }

    // Right-clicks the icon and waits for the menu; the milliseconds from the click that opened
    // it to the menu on screen, then closes it. Nothing when it did not open within `timeoutMs`.
    std::optional<double> openAndClose(int timeoutMs) {
        std::optional<std::pair<int, int>> icon;
        if (!pollUntil([&] { return (icon = trayIcon()).has_value(); }, timeoutMs))
            return std::nullopt;
        Display* dpy = onlooker_.handle();
        const auto before = popups();
        const auto isOpen = [&] {
            const auto now = popups();
            return std::any_of(now.begin(), now.end(), [&](Window w) {
                return std::find(before.begin(), before.end(), w) == before.end();
            });
        };
        std::optional<double> openedMs;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // A click that comes while a menu just closed may only end that menu: clicked again, at
        // the icon's place then (a tray may move an icon whose picture changed).
        while (!openedMs && std::chrono::steady_clock::now() < deadline) {
            if (const auto now = trayIcon())
                icon = now;
            user_.movePointer(Point{static_cast<double>(icon->first), static_cast<double>(icon->second)});
            const auto click = std::chrono::steady_clock::now();
            XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
            XSync(dpy, False);
            if (pollUntil(isOpen, 3000))
                openedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - click)
                               .count();
        }
        if (!openedMs)
            return std::nullopt;
        const auto escape = user_.keycode("Escape");
        pollUntil(
            [&] {
                if (popups().size() <= before.size())
                    return true;
                if (escape) {
                    user_.pressKey(*escape, true);
                    user_.pressKey(*escape, false);
                    user_.sync();
                }
                return false;
            },
            timeoutMs);
        return openedMs;
    }

  private:
    X11Display& onlooker_;
    X11InputDriver& user_;
};

} // namespace vd::test
