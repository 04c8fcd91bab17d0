// Time from an XKB group lock to the new cursor on screen, on an X display (not a test):
//
//     x11_switch_latency reference
//         a minimal client that shows one prepared cursor per keyboard group on the root
//         window and swaps it on the XKB state event (the practical floor); runs until SIGTERM
//     x11_switch_latency measure [--switches N] [--groups G] [--label TEXT] [--ibus-engines A,B,...]
//         locks groups 1, 2, ..., 0, 1, ... in turn; for each lock, the time until the cursor
//         on screen changes (XFixes display-cursor event); between locks it waits until the
//         cursor has been still for 0.3 s, and it counts the switches whose first change was
//         already the picture that stayed. With --ibus-engines it sets IBus's global engine
//         to each in turn instead (over the bus named by IBUS_ADDRESS), timed from the call.
//     x11_switch_latency new-client [--clients N] [--label TEXT]
//         opens N new clients in turn, a second apart (a program may answer each cursor name at
//         most once a second); each loads "left_ptr" from the cursor theme as toolkits do, names
//         it, and shows it in a window under the pointer; for each, the time from that plain
//         cursor appearing on screen to the next cursor on screen (a program's decoration)
//
// All use $DISPLAY. Each prints one summary line: count, median, 95th percentile and maximum in ms.

// Qt first: Xlib's macros would break its headers.
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "bench/x11_screen_cursor.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vd::bench::screenHash;
using vd::bench::waitForCursorEvent;

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnedDisplay = std::unique_ptr<Display, DisplayCloser>;

volatile std::sig_atomic_t stopRequested = 0;

// One prepared cursor: a dark arrow-sized block with a disc in a colour of its own.
Cursor preparedCursor(Display* display, std::uint32_t colour) {
    std::unique_ptr<XcursorImage, void (*)(XcursorImage*)> image(XcursorImageCreate(26, 38),
                                                                 XcursorImageDestroy);
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 26; ++x) {
            const bool shape = x < 12 && y < 20 && x <= y;
            const bool disc = (x - 17) * (x - 17) + (y - 29) * (y - 29) <= 81;
            image->pixels[y * 26 + x] = disc ? colour : shape ? 0xff000000u : 0u;
        }
    image->xhot = 1;
    image->yhot = 1;
    return XcursorImageLoadCursor(display, image.get());
}

int runReference() {
    OwnedDisplay display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x11_switch_latency: no display\n");
        return 1;
    }
    Display* dpy = display.get();
    int xkbEvent = 0;
    int xkbError = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int opcode = 0;
    if (!XkbQueryExtension(dpy, &opcode, &xkbEvent, &xkbError, &major, &minor)) {
        std::fprintf(stderr, "x11_switch_latency: no XKB\n");
        return 1;
    }
    const std::uint32_t colours[4] = {0xff1040c0u, 0xffe02020u, 0xffc02080u, 0xff20a040u};
    Cursor cursors[4];
    for (int i = 0; i < 4; ++i)
        cursors[i] = preparedCursor(dpy, colours[i]);
    XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbGroupLockMask, XkbGroupLockMask);
    XkbStateRec state{};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    XDefineCursor(dpy, DefaultRootWindow(dpy), cursors[state.locked_group & 3]);
    XFlush(dpy);
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    while (!stopRequested) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == xkbEvent) {
                const auto* xkb = reinterpret_cast<XkbEvent*>(&event);
                if (xkb->any.xkb_type == XkbStateNotify) {
                    XDefineCursor(dpy, DefaultRootWindow(dpy), cursors[xkb->state.locked_group & 3]);
                    XFlush(dpy);
                }
            }
        }
        pollfd entry{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&entry, 1, 200);
    }
    return 0;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Sets IBus's global engine to `engines[index % size]`; true when IBus answered.
bool setIBusEngine(const std::vector<std::string>& engines, int index) {
    static QDBusConnection bus = [] {
        const char* address = std::getenv("IBUS_ADDRESS");
        return QDBusConnection::connectToBus(QString::fromLatin1(address ? address : ""),
                                             QStringLiteral("x11-switch-latency-ibus"));
    }();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.IBus"), QStringLiteral("/org/freedesktop/IBus"),
        QStringLiteral("org.freedesktop.IBus"), QStringLiteral("SetGlobalEngine"));
    call << QString::fromStdString(engines[static_cast<std::size_t>(index) % engines.size()]);
    return bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

int runMeasure(int switches, int groups, const std::string& label, const std::vector<std::string>& engines) {
    OwnedDisplay display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x11_switch_latency: no display\n");
        return 1;
    }
    Display* dpy = display.get();
    int cursorEvent = 0;
    int cursorError = 0;
    if (!XFixesQueryExtension(dpy, &cursorEvent, &cursorError)) {
        std::fprintf(stderr, "x11_switch_latency: no XFixes\n");
        return 1;
    }
    XFixesSelectCursorInput(dpy, DefaultRootWindow(dpy), XFixesDisplayCursorNotifyMask);
    XSync(dpy, False);

    // Start from the first group (engine), whatever was locked before.
    if (engines.empty()) {
        XkbLockGroup(dpy, XkbUseCoreKbd, 0);
        XFlush(dpy);
    } else if (!setIBusEngine(engines, 0)) {
        std::fprintf(stderr, "x11_switch_latency: IBus does not answer\n");
        return 1;
    }
    while (waitForCursorEvent(dpy, cursorEvent, 500)) {
    }

    std::vector<double> latencies;
    int missed = 0;
    int firstWasFinal = 0;
    for (int i = 1; i <= switches; ++i) {
        const auto group = static_cast<unsigned>(i % groups);
        const auto start = Clock::now();
        if (engines.empty()) {
            XkbLockGroup(dpy, XkbUseCoreKbd, group);
            XFlush(dpy);
        } else {
            setIBusEngine(engines, i);
        }
        if (!waitForCursorEvent(dpy, cursorEvent, 2000)) {
            ++missed;
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const std::uint64_t first = screenHash(dpy);
        // Settle: until the cursor has been still for 0.3 s.
        while (waitForCursorEvent(dpy, cursorEvent, 300)) {
        }
        if (screenHash(dpy) == first)
            ++firstWasFinal;
    }
    if (latencies.empty()) {
        std::printf("%s: no cursor change seen in %d switches\n", label.c_str(), switches);
        return 1;
    }
    std::printf("%s: switches=%zu missed=%d median=%.2f ms p95=%.2f ms max=%.2f ms firstChangeWasFinal=%d\n",
                label.c_str(), latencies.size(), missed, percentile(latencies, 0.5),
                percentile(latencies, 0.95), *std::max_element(latencies.begin(), latencies.end()),
                firstWasFinal);
    return missed == 0 ? 0 : 1;
}

int runNewClients(int clients, const std::string& label) {
    OwnedDisplay display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x11_switch_latency: no display\n");
        return 1;
    }
    Display* dpy = display.get();
    int cursorEvent = 0;
    int cursorError = 0;
    if (!XFixesQueryExtension(dpy, &cursorEvent, &cursorError)) {
        std::fprintf(stderr, "x11_switch_latency: no XFixes\n");
        return 1;
    }
    XFixesSelectCursorInput(dpy, DefaultRootWindow(dpy), XFixesDisplayCursorNotifyMask);
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 500, 400);
    XSync(dpy, False);
    while (waitForCursorEvent(dpy, cursorEvent, 300)) {
    }

    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < clients; ++i) {
        OwnedDisplay client(XOpenDisplay(nullptr));
        if (!client)
            return 1;
        Display* c = client.get();
        const Cursor cursor = XcursorLibraryLoadCursor(c, "left_ptr");
        XFixesSetCursorName(c, cursor, "left_ptr");
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.cursor = cursor;
        const Window window =
            XCreateWindow(c, DefaultRootWindow(c), 400, 300, 200, 200, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
        XMapWindow(c, window);
        XSync(c, False);
        // The client's plain cursor shows first; the clock starts when the screen shows it.
        if (!waitForCursorEvent(dpy, cursorEvent, 2000)) {
            ++missed;
            continue;
        }
        const auto shown = Clock::now();
        if (waitForCursorEvent(dpy, cursorEvent, 1000))
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - shown).count());
        else
            ++missed;
        while (waitForCursorEvent(dpy, cursorEvent, 1050)) {
        }
        XDestroyWindow(c, window);
        XSync(c, False);
        while (waitForCursorEvent(dpy, cursorEvent, 100)) {
        }
    }
    if (latencies.empty()) {
        std::printf("%s: no decoration seen for %d new clients\n", label.c_str(), clients);
        return 1;
    }
    std::printf("%s: clients=%zu missed=%d median=%.2f ms p95=%.2f ms max=%.2f ms\n", label.c_str(),
                latencies.size(), missed, percentile(latencies, 0.5), percentile(latencies, 0.95),
                *std::max_element(latencies.begin(), latencies.end()));
    return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "reference") == 0)
        return runReference();
    if (argc >= 2 && std::strcmp(argv[1], "measure") == 0) {
        int switches = 100;
        int groups = 3;
        std::string label = "switch";
        std::vector<std::string> engines;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--switches")
                switches = std::max(1, std::atoi(argv[i + 1]));
            else if (option == "--groups")
                groups = std::max(2, std::atoi(argv[i + 1]));
            else if (option == "--label")
                label = argv[i + 1];
            else if (option == "--ibus-engines") {
                std::string list = argv[i + 1];
                for (std::size_t start = 0; start <= list.size();) {
                    const auto comma = std::min(list.find(',', start), list.size());
                    if (comma > start)
                        engines.push_back(list.substr(start, comma - start));
                    start = comma + 1;
                }
            }
        }
        return runMeasure(switches, engines.empty() ? groups : static_cast<int>(engines.size()), label,
                          engines);
    }
    if (argc >= 2 && std::strcmp(argv[1], "new-client") == 0) {
        int clients = 20;
        std::string label = "new client";
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--clients")
                clients = std::max(1, std::atoi(argv[i + 1]));
            else if (option == "--label")
                label = argv[i + 1];
        }
        return runNewClients(clients, label);
    }
    std::fprintf(stderr, "usage: x11_switch_latency reference | new-client [--clients N] [--label TEXT] | "
                         "measure [--switches N] [--groups G] [--label TEXT] "
                         "[--ibus-engines A,B,...]\n");
    return 2;
}
