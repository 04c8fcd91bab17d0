#pragma once
// Waiting for X events in tests: dispatches whatever has arrived and waits on the connection's
// descriptor (never sleeps) until a condition holds or a generous bound passes.

#include "platform/x11/x11_display.h"

#include <poll.h>

#include <chrono>
#include <functional>

namespace vd::test {

// True once `condition` holds after a dispatch; false when `timeoutMs` passes first or the
// connection is lost. The bound only keeps a broken test from hanging.
inline bool dispatchUntil(X11Display& display, const std::function<bool()>& condition, int timeoutMs = 5000) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        display.dispatch();
        if (condition())
            return true;
        if (display.isLost())
            return false;
        if (display.hasQueuedEvents())
            continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{display.fd(), POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
}

// A clock the test sets by hand.
struct ManualClock {
    double now = 1000.0;
    std::function<double()> function() {
        return [this] { return now; };
    }
};

} // namespace vd::test
