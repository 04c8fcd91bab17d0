#include "platform/x11/x11_cursor_keeper.h"

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

namespace vd {

namespace {

constexpr const char* kKeeperProperty = "_VAVEDOZAVEDAVI_CURSOR_KEEPER";

std::optional<XID> recordedKeeper(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<XID> keeper;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        keeper = static_cast<XID>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return keeper;
}

} // namespace

bool keepThemeCursors(const std::string& displayName, const std::function<void(const std::string&)>& notice) {
    const auto display = X11Display::open(displayName);
    if (!display)
        return false;
    bool isBack = false;
    {
        X11WindowServer::Host host;
        host.notice = notice;
        X11WindowServer server(*display, std::move(host));
        if (!server.isUsable())
            return false;
        const auto connection = server.mainConnectionID();
        std::int32_t seed = 0;
        isBack = server.unregisterAllCursors(connection) == 0 &&
                 server.setCoreCursorAndReturnSeed(connection, 0, seed) == 0;
        // A window under the pointer that holds one of the program's cursors as a device cursor
        // is given its own again.
        server.refreshHeldClientCursor();
        if (isBack)
            server.clearChangeMark();
        server.leaveCursorsInServer();
    }
    Display* dpy = display->handle();
    const Window root = display->rootWindow();
    const Atom property = XInternAtom(dpy, kKeeperProperty, False);
    // Every reference to the last keeper's cursors is ours now: it goes.
    if (const auto previous = recordedKeeper(dpy, root, property))
        XKillClient(dpy, *previous);
    // Something of this connection's that names it for the next keeper.
    const Pixmap mark = XCreatePixmap(dpy, root, 1, 1, 1);
    const unsigned long value = mark;
    XChangeProperty(dpy, root, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSetCloseDownMode(dpy, RetainPermanent);
    display->syncAndCheckErrors();
    return isBack;
}

} // namespace vd
