// Launch figures on an X display (not a test; bench/x11_switch_bench.sh runs it):
//
//     x11_launch_watch reference-tray [--tick SECONDS]
//         a minimal Qt tray application: a tray icon, and on its first turn of the event loop
//         one prepared cursor put on the root window; runs until SIGTERM. With --tick, a
//         repeating timer of that interval that does nothing (the floor of an application
//         that polls)
//     x11_launch_watch watch [--label TEXT] [--settle MS] [--give-up MS] -- COMMAND [ARGS...]
//         puts the theme's "left_ptr" on the root window, starts COMMAND, and follows every
//         change of the cursor on screen until it has been still for MS (default 1500) after
//         the first change. Prints one line: the time from the start to the first showing of
//         the image that stayed, the number of changes, and the number of other images shown
//         in between (neither the theme's arrow nor the final one); then the command's
//         process id. The command keeps running. With --give-up MS it waits at most MS for the
//         first change (default 30000). The command finds the start, in nanoseconds of
//         CLOCK_MONOTONIC, in VD_WATCH_START_NS; the reference prints its own first turn of
//         the event loop from it.
//
// Both use $DISPLAY (and XCURSOR_THEME, XCURSOR_SIZE through Xcursor).

// Qt first: Xlib's macros would break its headers.
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "bench/x11_screen_cursor.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vd::bench::screenHash;

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnedDisplay = std::unique_ptr<Display, DisplayCloser>;

int runReferenceTray(int argc, char** argv) {
    QApplication application(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkRed);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    OwnedDisplay display(XOpenDisplay(nullptr));
    QTimer::singleShot(0, [&display] {
        // The watcher's start, on the clock every process shares.
        if (const char* start = std::getenv("VD_WATCH_START_NS")) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const double nanos = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
            std::printf("reference: first turn of the event loop %.0f ms\n",
                        (nanos - std::atof(start)) / 1e6);
            std::fflush(stdout);
        }
        if (!display)
            return;
        std::unique_ptr<XcursorImage, void (*)(XcursorImage*)> image(XcursorImageCreate(24, 24),
                                                                     XcursorImageDestroy);
        for (int i = 0; i < 24 * 24; ++i)
            image->pixels[i] =
                (i % 24) <= i / 24 ? 0xff000000u | static_cast<std::uint32_t>(::getpid() & 0xffffff) : 0u;
        const Cursor cursor = XcursorImageLoadCursor(display.get(), image.get());
        XDefineCursor(display.get(), DefaultRootWindow(display.get()), cursor);
        XFlush(display.get());
    });
    QTimer tick;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--tick") == 0) {
            QObject::connect(&tick, &QTimer::timeout, [] {});
            tick.start(static_cast<int>(std::atof(argv[i + 1]) * 1000));
        }
    return application.exec();
}

struct Change {
    double millis;
    std::uint64_t image;
};

int runWatch(const std::string& label, int settleMillis, double giveUp, char** command) {
    OwnedDisplay display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x11_launch_watch: no display\n");
        return 1;
    }
    Display* dpy = display.get();
    int cursorEvent = 0;
    int cursorError = 0;
    if (!XFixesQueryExtension(dpy, &cursorEvent, &cursorError)) {
        std::fprintf(stderr, "x11_launch_watch: no XFixes\n");
        return 1;
    }
    const Cursor arrow = XcursorLibraryLoadCursor(dpy, "left_ptr");
    XDefineCursor(dpy, DefaultRootWindow(dpy), arrow);
    XFixesSelectCursorInput(dpy, DefaultRootWindow(dpy), XFixesDisplayCursorNotifyMask);
    XSync(dpy, False);
    // Events of the root cursor's own change are not the launch's.
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
    }
    const std::uint64_t initial = screenHash(dpy);

    timespec startTime{};
    ::clock_gettime(CLOCK_MONOTONIC, &startTime);
    const std::string startNanos =
        std::to_string(static_cast<long long>(startTime.tv_sec) * 1000000000LL + startTime.tv_nsec);
    ::setenv("VD_WATCH_START_NS", startNanos.c_str(), 1);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ConnectionNumber(dpy));
        ::execvp(command[0], command);
        std::_Exit(127);
    }
    std::vector<Change> changes;
    const auto elapsed = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double giveUpMillis = giveUp;
    while (elapsed() < giveUpMillis) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == cursorEvent + XFixesCursorNotify)
                changes.push_back({elapsed(), screenHash(dpy)});
        }
        const double quietUntil = changes.empty() ? giveUpMillis : changes.back().millis + settleMillis;
        const double left = quietUntil - elapsed();
        if (left <= 0)
            break;
        pollfd entry{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left) + 1);
    }
    if (changes.empty()) {
        std::printf("%s: no cursor change in %.0f ms\n", label.c_str(), giveUpMillis);
        std::printf("pid %d\n", static_cast<int>(child));
        return 1;
    }
    const std::uint64_t final = changes.back().image;
    std::size_t firstFinal = 0;
    while (changes[firstFinal].image != final)
        ++firstFinal;
    // Every change on standard error, for a look at what the launch showed.
    for (const Change& change : changes)
        std::fprintf(stderr, "%s: %.1f ms %016llx\n", label.c_str(), change.millis,
                     static_cast<unsigned long long>(change.image));
    std::set<std::uint64_t> others;
    for (std::size_t i = 0; i < firstFinal; ++i)
        if (changes[i].image != initial)
            others.insert(changes[i].image);
    std::printf("%s: first final cursor %.0f ms, cursor changes %zu, other images shown first %zu\n",
                label.c_str(), changes[firstFinal].millis, changes.size(), others.size());
    std::printf("pid %d\n", static_cast<int>(child));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "reference-tray") == 0)
        return runReferenceTray(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "watch") == 0) {
        std::string label = "launch";
        int settle = 1500;
        double giveUp = 30000;
        int i = 2;
        for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
            if (std::strcmp(argv[i], "--label") == 0)
                label = argv[i + 1];
            else if (std::strcmp(argv[i], "--settle") == 0)
                settle = std::max(100, std::atoi(argv[i + 1]));
            else if (std::strcmp(argv[i], "--give-up") == 0)
                giveUp = std::max(100, std::atoi(argv[i + 1]));
        }
        if (i < argc && std::strcmp(argv[i], "--") == 0 && i + 1 < argc)
            return runWatch(label, settle, giveUp, argv + i + 1);
    }
    std::fprintf(stderr, "usage: x11_launch_watch reference-tray [--tick SECONDS] | watch [--label TEXT] "
                         "[--settle MS] "
                         "[--give-up MS] -- COMMAND...\n");
    return 2;
}
