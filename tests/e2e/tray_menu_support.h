#pragma once
// The program's tray icon docked in a tray (trayer) on a virtual display, and the menus it pops
// up, as an onlooker's connection sees them.

#include "platform/x11/x11_display.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vd::test {

// Checks `condition` every 20 ms (what it looks at sends no event) until it holds or the bound passes.
inline bool pollUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 20);
    }
    return true;
}

// The program's tray icon (the one window that carries _XEMBED_INFO), in root coordinates.
inline std::optional<std::pair<int, int>> dockedTrayIcon(X11Display& onlooker) {
    Display* dpy = onlooker.handle();
    const Atom info = XInternAtom(dpy, "_XEMBED_INFO", False);
    std::vector<Window> pending{onlooker.rootWindow()};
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
        if (isIcon && XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsViewable &&
            window != onlooker.rootWindow()) {
            int x = 0;
            int y = 0;
            Window child = None;
            XTranslateCoordinates(dpy, window, onlooker.rootWindow(), attributes.width / 2,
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
inline std::vector<Window> popupWindows(X11Display& onlooker) {
    Display* dpy = onlooker.handle();
    std::vector<Window> found;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, onlooker.rootWindow(), &root, &parent, &children, &count) && children) {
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

} // namespace vd::test
