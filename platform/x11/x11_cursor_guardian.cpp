#include "platform/x11/x11_cursor_guardian.h"

#include "platform/x11/x11_cursor_keeper.h"
#include "platform/x11/x11_display.h"

#include <poll.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vd {

namespace {

enum class Ending { orderly, programGone, displayGone };

// Waits until the program or the X server is gone (the connection's socket becomes readable
// only when the server writes to it: an error or its end, since no events are selected).
Ending waitForTheEnd(int watchFd, X11Display& display) {
    bool saidDone = false;
    for (;;) {
        pollfd entries[2] = {{watchFd, POLLIN, 0}, {display.fd(), POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return Ending::programGone;
        }
        if (entries[0].revents != 0) {
            char buffer[16];
            const ssize_t count = ::read(watchFd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count > 0) {
                for (ssize_t i = 0; i < count; ++i)
                    saidDone = saidDone || buffer[i] == 'd';
                continue;
            }
            return saidDone ? Ending::orderly : Ending::programGone;
        }
        if (entries[1].revents != 0) {
            display.dispatch();
            if (display.isLost())
                return Ending::displayGone;
        }
    }
}

void say(const std::string& line) {
    std::fprintf(stderr, "VavedozaveDavi cursor guardian: %s\n", line.c_str());
    std::fflush(stderr);
    ::openlog("VavedozaveDavi", LOG_PID, LOG_USER);
    ::syslog(LOG_NOTICE, "%s", ("cursor guardian: " + line).c_str());
    ::closelog();
}

} // namespace

int runX11CursorGuardian(int watchFd, const std::string& displayName) {
    const auto display = X11Display::open(displayName);
    if (!display) {
        say("cannot open the X display " + displayName);
        return 1;
    }
    if (waitForTheEnd(watchFd, *display) != Ending::programGone)
        return 0;
    // The theme and size in use now, and what the program recorded of the root window.
    if (keepThemeCursors(displayName, [](const std::string&) {}))
        say("the program ended without putting the cursors back; the theme's own are back");
    return 0;
}

} // namespace vd
