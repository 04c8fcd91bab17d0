#include "platform/x11/x11_cursor_guardian.h"

#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window_server.h"

#include <poll.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
    X11WindowServer::Host host;
    host.notice = [](const std::string& line) { say(line); };
    X11WindowServer server(*display, std::move(host));
    if (!server.isUsable())
        return 0;
    const auto connection = server.mainConnectionID();
    std::int32_t seed = 0;
    const bool isBack = server.unregisterAllCursors(connection) == 0 &&
                        server.setCoreCursorAndReturnSeed(connection, 0, seed) == 0;
    display->syncAndCheckErrors();
    if (isBack)
        say("the program ended without putting the cursors back; the theme's own are back");
    return 0;
}

} // namespace vd
