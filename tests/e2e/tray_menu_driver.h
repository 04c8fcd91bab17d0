#pragma once
// The program's tray menu used as a user would: its tray icon found (the one window that carries
// _XEMBED_INFO, docked in a tray such as trayer), a right click on it, the menu seen as a new
// mapped override-redirect window on the root, closed with Escape.

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vd::test {

class TrayMenuDriver {
  public:
    TrayMenuDriver(X11Display& onlooker, X11InputDriver& user) : onlooker_(onlooker), user_(user) {}

    // Checks `condition` every 20 ms until it holds or `timeoutMs` passes.
    static bool pollUntil(const std::function<bool()>& condition, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            ::poll(nullptr, 0, 20);
        }
        return true;
    }

    // The program's tray icon, in root coordinates.
    std::optional<std::pair<int, int>> trayIcon() {
        Display* dpy = onlooker_.handle();
        const Atom info = XInternAtom(dpy, "_XEMBED_INFO", False);
        std::vector<Window> pending{onlooker_.rootWindow()};
        while (!pending.empty()) {
            const Window window = pending.back();
            pending.pop_back();
            int count = 0;
            Atom* properties = XListProperties(dpy, window, &count);
            const bool isIcon =
                properties && std::find(properties, properties + count, info) != properties + count;
            if (properties)
                XFree(properties);
            XWindowAttributes attributes{};
            if (isIcon && XGetWindowAttributes(dpy, window, &attributes) &&
                attributes.map_state == IsViewable && window != onlooker_.rootWindow()) {
                int x = 0;
                int y = 0;
                Window child = None;
                XTranslateCoordinates(dpy, window, onlooker_.rootWindow(), attributes.width / 2,
                                      attributes.height / 2, &x, &y, &child);
                return std::pair{x, y};
            }
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int childCount = 0;
            if (XQueryTree(dpy, window, &root, &parent, &children, &childCount) && children) {
                pending.insert(pending.end(), children, children + childCount);
                XFree(children);
            }
        }
        return std::nullopt;
    }

    // Mapped override-redirect windows on the root: menus and tooltips.
    std::vector<Window> popups() {
        Display* dpy = onlooker_.handle();
        std::vector<Window> found;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy, onlooker_.rootWindow(), &root, &parent, &children, &count) && children) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.override_redirect &&
                    attributes.map_state == IsViewable && attributes.width >= 100)
                    found.push_back(children[i]);
            }
            XFree(children);
        }
        return found;
    }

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
