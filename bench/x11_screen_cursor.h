#pragma once
// What the bench tools watch on an X display: the cursor on screen, hashed, and its change events.

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace vd::bench {

// The pixels and size of the cursor on screen, hashed; 0 when it cannot be read. With `serial`,
// the cursor's serial too.
inline std::uint64_t screenHash(Display* dpy, unsigned long* serial = nullptr) {
    std::unique_ptr<XFixesCursorImage, int (*)(void*)> image(XFixesGetCursorImage(dpy), XFree);
    if (!image)
        return 0;
    if (serial)
        *serial = image->cursor_serial;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < std::size_t{image->width} * image->height; ++i) {
        hash ^= static_cast<std::uint32_t>(image->pixels[i]);
        hash *= 0x100000001b3ull;
    }
    return hash ^ (static_cast<std::uint64_t>(image->width) << 48) ^
           (static_cast<std::uint64_t>(image->height) << 32);
}

// Waits up to `timeoutMs` for a display-cursor event (`cursorEvent` is XFixes' event base);
// true when one came. Other events are read and dropped.
inline bool waitForCursorEvent(Display* dpy, int cursorEvent, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == cursorEvent + XFixesCursorNotify)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        pollfd entry{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
}

} // namespace vd::bench
