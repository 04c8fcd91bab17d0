// The built program on a desktop with a window manager (openbox with a tint2 panel, xfwm4), the
// Adwaita theme at size 24 in the root window's resources and the program started with another
// cursor size in its environment: the arrow over the desktop, a title bar and a window that
// inherits the default cursor wears the badge; a client's cursors loaded by every name of the
// arrow, I-beam and hand are decorated where the theme shows that shape, also for a client
// started after the launch; busy names are never decorated; after SIGTERM every name shows
// exactly what it showed before the launch. Under i3 only clients' named cursors can be reached.

#include "platform/x11/x11_cursor_names.h"
#include "tests/e2e/program_on_screen.h"

#include <X11/Xatom.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace vd::test {
namespace {

constexpr const char* kTheme = "Adwaita";
constexpr int kThemeSize = 24;

// All frames of the theme's cursor `name` at the desktop's size; empty when it has none.
std::vector<CursorPicture> themeFrames(const std::string& name, const char* theme = kTheme,
                                       int size = kThemeSize) {
    std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> images(
        XcursorLibraryLoadImages(name.c_str(), theme, size), XcursorImagesDestroy);
    std::vector<CursorPicture> frames;
    for (int i = 0; images && i < images->nimage; ++i) {
        const XcursorImage& image = *images->images[i];
        CursorPicture picture{static_cast<int>(image.width),
                              static_cast<int>(image.height),
                              static_cast<int>(image.xhot),
                              static_cast<int>(image.yhot),
                              0,
                              {}};
        picture.pixels.assign(image.pixels, image.pixels + image.width * image.height);
        frames.push_back(std::move(picture));
    }
    return frames;
}

struct Role {
    std::string identifier;
    bool isBusy;
};

class ProgramDesktopTest : public ProgramOnScreenTest {
  protected:
    // A client as toolkits are: cursors loaded by name from the desktop's theme and named.
    struct Client {
        std::unique_ptr<X11Display> connection;
        std::map<std::string, std::pair<int, int>> cells; // X name -> where its window is
    };

    void SetUp() override {
        ProgramOnScreenTest::SetUp();
        if (IsSkipped())
            return;
        if (themeFrames("left_ptr").empty())
            GTEST_SKIP() << "the " << kTheme
                         << " cursor theme is not installed (scripts/setup.sh installs it)";
        setDesktopCursorSize(kThemeSize);
        arrow = themeFrames("left_ptr").front();
        plainArrow = arrow; // the desktop's arrow, the badge's size

        // The program itself is started with another theme and size than the desktop's.
        environment = {"XCURSOR_SIZE=48", "XCURSOR_THEME=DMZ-White"};
    }

    // The desktop's cursor theme and size, as desktops set them: the root window's resources.
    void setDesktopCursorSize(int size, const char* theme = kTheme) {
        const std::string resources =
            "Xcursor.theme:\t" + std::string(theme) + "\nXcursor.size:\t" + std::to_string(size) + "\n";
        XChangeProperty(onlooker->handle(), onlooker->rootWindow(),
                        XInternAtom(onlooker->handle(), "RESOURCE_MANAGER", False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XSync(onlooker->handle(), False);
    }

    void TearDown() override {
        clients.clear();
        helpers.clear();
        ProgramOnScreenTest::TearDown();
    }

    // Starts `command` (with `arguments`) beside the program; false when it is not installed.
    bool startHelper(const std::string& command, const std::vector<std::string>& arguments) {
        const std::string path = "/usr/bin/" + command;
        if (!std::filesystem::exists(path))
            return false;
        auto helper = std::make_unique<ProgramProcess>();
        const auto folder = home / command;
        if (!helper->start(path, server().displayName(), folder, {"NO_AT_BRIDGE=1"}, arguments))
            return false;
        helpers.push_back(std::move(helper));
        return true;
    }

    // Waits until a window manager has announced itself on the root window.
    bool waitForWindowManager() {
        const Atom check = XInternAtom(onlooker->handle(), "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 200; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            const bool found =
                XGetWindowProperty(onlooker->handle(), onlooker->rootWindow(), check, 0, 1, False, XA_WINDOW,
                                   &type, &format, &count, &remaining, &data) == Success &&
                count == 1;
            if (data)
                XFree(data);
            if (found)
                return true;
            ::poll(nullptr, 0, 50);
        }
        return false;
    }

    // A window of another client, managed by the window manager, with no cursor of its own;
    // where its title bar is, in root coordinates, and a point inside it.
    void openManagedWindow() {
        managed.connection = X11Display::open(server().displayName());
        ASSERT_TRUE(managed.connection);
        Display* dpy = managed.connection->handle();
        const Window window =
            XCreateSimpleWindow(dpy, managed.connection->rootWindow(), 0, 0, 300, 150, 0, 0, 0);
        XMapWindow(dpy, window);
        XSync(dpy, False);
        // Reparented into a frame by the window manager.
        for (int i = 0; i < 200; ++i) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(dpy, window, &root, &parent, &children, &count);
            if (children)
                XFree(children);
            int x = 0;
            int y = 0;
            Window child = None;
            XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
            if (parent != root && y > 5) {
                titleBar = {x + 150, y - 5};
                inside = {x + 150, y + 75};
                return;
            }
            ::poll(nullptr, 0, 50);
        }
        FAIL() << "the window manager did not frame the window";
    }

    // Override-redirect windows in a grid from (`left`, 430), one per X name of every role and
    // busy name the theme has, each showing that name's cursor as a toolkit loads it.
    Client openNamedWindows(int left) {
        Client client;
        client.connection = X11Display::open(server().displayName());
        EXPECT_TRUE(client.connection);
        Display* dpy = client.connection->handle();
        int index = 0;
        for (const auto& role : roles())
            for (const auto& name : x11cursors::namesForIdentifier(role.identifier)) {
                std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> images(
                    XcursorLibraryLoadImages(name.c_str(), kTheme, kThemeSize), XcursorImagesDestroy);
                if (!images)
                    continue;
                const Cursor cursor = XcursorImagesLoadCursor(dpy, images.get());
                XFixesSetCursorName(dpy, cursor, name.c_str());
                const int x = left + (index % 9) * 50;
                const int y = 430 + (index / 9) * 50;
                ++index;
                XSetWindowAttributes attributes{};
                attributes.override_redirect = True;
                attributes.cursor = cursor;
                const Window window =
                    XCreateWindow(dpy, client.connection->rootWindow(), x, y, 48, 48, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
                XMapWindow(dpy, window);
                client.cells[name] = {x + 24, y + 24};
            }
        XSync(dpy, False);
        return client;
    }

    static const std::vector<Role>& roles() {
        static const std::vector<Role> table{{"com.apple.coregraphics.Arrow", false},
                                             {"com.apple.coregraphics.IBeam", false},
                                             {"com.apple.cursor.13", false},
                                             {"com.apple.coregraphics.Wait", true},
                                             {"com.apple.cursor.14", true}};
        return table;
    }

    // Whether the theme shows `name` as the main name of its group shows it (then it wears the
    // badge; otherwise it is another shape and left alone).
    // Whether the theme draws `name` as its group's main name. A name the theme lacks comes
    // through "default" (the theme inherits no other cursors), which decides it there.
    static bool showsTheRole(const std::string& name) {
        const auto& group = x11cursors::groupOfName(name);
        const auto own = themeFrames(name);
        if (own.empty())
            return false;
        const bool isThemesOwn =
            std::filesystem::exists(std::filesystem::path("/usr/share/icons") / kTheme / "cursors" / name);
        const auto main = themeFrames(group.front(), isThemesOwn ? kTheme : "default");
        return main.empty() || own.front().samePicture(main.front());
    }

    CursorPicture at(std::pair<int, int> point) {
        pointAt(point.first, point.second);
        return look();
    }

    // The whole run under the window manager started by the caller.
    void runOnTheDesktop(bool hasPanel) {
        ASSERT_TRUE(waitForWindowManager());
        openManagedWindow();
        Client before = openNamedWindows(20);
        pointAt(900, 250);
        desktopBefore = look();
        const auto titleBefore = at(titleBar);
        std::map<std::string, CursorPicture> namesBefore;
        for (const auto& [name, cell] : before.cells)
            namesBefore[name] = at(cell);
        pointAt(900, 250);

        auto program = launchUntilBadged();
        const auto badged = [&](std::pair<int, int> point, const CursorPicture& plain) {
            pointAt(point.first, point.second);
            CursorPicture last;
            const bool held = waitForScreen([&](const CursorPicture& p) { return isBadged(p, plain); },
                                            kSwitchTimeoutMs, &last);
            return held ? std::string() : describe(last) + "\nprogram output:\n" + program->output();
        };
        EXPECT_EQ(badged(titleBar, arrow), "") << "over the title bar";
        EXPECT_EQ(badged(inside, arrow), "") << "over a window that inherits the default cursor";
        if (hasPanel) {
            EXPECT_EQ(badged({512, 760}, arrow), "") << "over the panel";
        }

        // Every name: badged where the theme shows the role, else untouched; busy never.
        Client later = openNamedWindows(520);
        for (const auto* client : {&before, &later})
            for (const auto& [name, cell] : client->cells) {
                const auto own = themeFrames(name);
                if (x11cursors::isBusyName(name)) {
                    // Animated: the server shows a stand-in picture for the whole animation.
                    const auto shown = at(cell);
                    const auto expected = own.size() > 1 ? namesBefore[name] : own.front();
                    EXPECT_TRUE(shown.samePicture(expected) && !isBadged(shown, expected))
                        << name << " shows " << describe(shown);
                } else if (showsTheRole(name)) {
                    EXPECT_EQ(badged(cell, own.front()), "")
                        << name
                        << (client == &later ? " loaded after the launch" : " loaded before the launch");
                } else {
                    EXPECT_TRUE(at(cell).samePicture(own.front())) << name << " is another shape here";
                }
            }

        pointAt(900, 250);
        stopWith(*program, SIGTERM, "SIGTERM");
        lookAgain();
        EXPECT_TRUE(at(titleBar).samePicture(titleBefore)) << "title bar after SIGTERM";
        for (const auto& [name, cell] : before.cells)
            EXPECT_TRUE(at(cell).samePicture(namesBefore[name])) << name << " after SIGTERM";
    }

    std::vector<std::unique_ptr<ProgramProcess>> helpers;
    std::vector<Client> clients;
    Client managed;
    CursorPicture arrow;
    std::pair<int, int> titleBar;
    std::pair<int, int> inside;
};

// Each window manager on a server of its own (one server per suite).
class OpenboxDesktopTest : public ProgramDesktopTest {};
class Xfwm4DesktopTest : public ProgramDesktopTest {};

TEST_F(OpenboxDesktopTest, WithATint2PanelEveryCursorIsBadgedAndGivenBack) {
    if (!startHelper("openbox", {}))
        GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
    const bool hasPanel = startHelper("tint2", {});
    runOnTheDesktop(hasPanel);
}

TEST_F(Xfwm4DesktopTest, EveryCursorIsBadgedAndGivenBack) {
    if (!std::filesystem::exists("/usr/bin/xfwm4"))
        GTEST_SKIP() << "xfwm4 is not installed (scripts/setup.sh installs it)";
    // xfwm4 reads its settings over a session bus.
    ASSERT_TRUE(startHelper("dbus-run-session", {"--", "xfwm4", "--compositor=off"}));
    runOnTheDesktop(false);
}

// i3 loads its own cursors (title bars, bar, the frames windows inherit from) without naming
// them, so no change by name reaches them: the program says so once; clients' named cursors
// still wear the badge and get their own back.
class I3DesktopTest : public ProgramDesktopTest {};

TEST_F(I3DesktopTest, NamedCursorsAreBadgedAndTheWindowManagersUnnamedArrowIsSaidOnce) {
    const auto config = home / "i3.config";
    std::ofstream(config) << "font pango:monospace 8\ndefault_border normal\n";
    if (!startHelper("i3", {"-c", config.string()}))
        GTEST_SKIP() << "i3 is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(waitForWindowManager());
    openManagedWindow();
    Client named = openNamedWindows(20);
    std::map<std::string, CursorPicture> namesBefore;
    for (const auto& [name, cell] : named.cells)
        namesBefore[name] = at(cell);
    pointAt(named.cells.at("left_ptr").first, named.cells.at("left_ptr").second);
    auto program = launchUntilBadged();

    pointAt(titleBar.first, titleBar.second);
    const std::string line = "cursor without a name";
    EXPECT_TRUE(waitForLogLine({line}, *program)) << program->output();
    for (const char* name : {"xterm", "hand2"}) {
        pointAt(named.cells.at(name).first, named.cells.at(name).second);
        CursorPicture last;
        EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, namesBefore[name]); },
                                  kSwitchTimeoutMs, &last))
            << name << ": " << describe(last);
    }
    pointAt(titleBar.first, titleBar.second);
    pointAt(inside.first, inside.second);

    ASSERT_TRUE(program->signal(SIGTERM));
    ASSERT_TRUE(program->waitForExit(kExitTimeout)) << program->output();
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(line) != std::string::npos; }),
              1);
    lookAgain();
    for (const auto& [name, cell] : named.cells)
        EXPECT_TRUE(at(cell).samePicture(namesBefore[name])) << name << " after SIGTERM";
}

// Real GTK 3 and Qt 6 applications under openbox. GTK gives its windows their cursors as device
// cursors, which hold a cursor itself; openbox holds the root window's that way too. Started
// with the pointer over a GTK entry: that entry, the desktop and everything Qt shows wear the
// badge without a switch; a switch reaches the GTK window under the pointer; a GTK window opened
// afterwards wears it on each new cursor it shows; SIGTERM with the pointer over a GTK window
// gives every cursor back.
class ToolkitsOnOpenboxTest : public ProgramDesktopTest {
  protected:
    // Starts a widgets fixture (`command` with `arguments`) and reads where its widgets are.
    std::map<std::string, std::pair<int, int>> startWidgets(const std::string& folder,
                                                            const std::string& command,
                                                            const std::vector<std::string>& arguments) {
        auto widgets = std::make_unique<ProgramProcess>();
        EXPECT_TRUE(
            widgets->start(command, server().displayName(), home / folder, {"NO_AT_BRIDGE=1"}, arguments));
        std::map<std::string, std::pair<int, int>> places;
        bool ready = false;
        for (int waited = 0; waited < kSwitchTimeoutMs && !ready && widgets->isRunning(); waited += 20) {
            ready = widgets->output().find("ready") != std::string::npos;
            ::poll(nullptr, 0, 20); // the fixture starts on its own; there is nothing to wait on
        }
        std::istringstream lines(widgets->output());
        for (std::string name; lines >> name && name != "ready";) {
            int x = 0;
            int y = 0;
            lines >> x >> y;
            places[name] = {x, y};
        }
        EXPECT_TRUE(ready && !places.empty()) << command << " did not show its widgets:\n"
                                              << widgets->output();
        helpers.push_back(std::move(widgets));
        return places;
    }

    // The cursor at `point` once the client under it has given its own (it does so when the
    // pointer enters).
    CursorPicture settledAt(std::pair<int, int> point) {
        pointAt(point.first, point.second);
        return waitUntilSettled(300, 5000);
    }

    // Waits until the pointer at `point` shows a badged cursor other than `plain` and `other`.
    std::string badgedAt(std::pair<int, int> point, const CursorPicture& plain,
                         const CursorPicture& other = {}) {
        pointAt(point.first, point.second);
        CursorPicture last;
        const bool held =
            waitForScreen([&](const CursorPicture& p) { return isBadged(p, plain) && !p.samePicture(other); },
                          kSwitchTimeoutMs, &last);
        return held ? std::string() : describe(last);
    }

    // openbox, with what the GTK fixture needs (else the test is skipped).
    void startOpenbox() {
        if (!startHelper("openbox", {}))
            GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
        if (!std::filesystem::exists("/usr/lib/python3/dist-packages/gi"))
            GTEST_SKIP() << "GTK 3's Python bindings are not installed (scripts/setup.sh installs them)";
        ASSERT_TRUE(waitForWindowManager());
    }

    // The whole run, in the desktop's theme and size as the resources say.
    void runWithGtkAndQt() {
        startOpenbox();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto gtk = startWidgets("gtk", "/usr/bin/python3", {VD_GTK3_WIDGETS});
        const auto qt = startWidgets("qt", VD_QT_WIDGETS, {});
        ASSERT_TRUE(gtk.count("entry") && gtk.count("link") && qt.count("line-edit") && qt.count("link") &&
                    qt.count("splitter"));
        const std::pair<int, int> desktop{1000, 740};
        pointAt(desktop.first, desktop.second);
        desktopBefore = look();
        std::map<std::string, CursorPicture> before;
        for (const auto& [name, place] : gtk)
            before["gtk " + name] = settledAt(place);
        for (const auto& [name, place] : qt)
            before["qt " + name] = settledAt(place);

        // Launched with the pointer resting over the GTK entry.
        pointAt(gtk.at("entry").first, gtk.at("entry").second);
        auto program = launch();
        ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
            << program->output();
        CursorPicture last;
        EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, before["gtk entry"]); },
                                  kSwitchTimeoutMs, &last))
            << "the GTK entry under the pointer at the launch shows " << describe(last);
        EXPECT_EQ(badgedAt(desktop, desktopBefore), "") << "openbox's desktop after the launch";
        for (const auto& [name, place] : qt)
            EXPECT_EQ(badgedAt(place, before["qt " + name]), "") << "Qt's " << name;

        // A switch while the pointer rests over the GTK link.
        ASSERT_EQ(badgedAt(gtk.at("link"), before["gtk link"]), "");
        const auto english = look();
        ASSERT_TRUE(user->lockKeyboardGroup(1));
        user->sync();
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) {
                return isBadged(p, before["gtk link"]) && !p.samePicture(english);
            },
            kSwitchTimeoutMs, &last))
            << "the GTK link under the pointer after the switch shows " << describe(last);

        // A GTK window opened now: each cursor it shows, the first time.
        const auto later = startWidgets("gtk-later", "/usr/bin/python3", {VD_GTK3_WIDGETS});
        for (const char* name : {"entry", "link"})
            EXPECT_EQ(badgedAt(later.at(name), before[std::string("gtk ") + name]), "")
                << "the new GTK window's " << name;

        // SIGTERM with the pointer over the GTK entry: everything is the theme's own again.
        pointAt(gtk.at("entry").first, gtk.at("entry").second);
        ASSERT_TRUE(program->signal(SIGTERM));
        ASSERT_TRUE(program->waitForExit(kExitTimeout)) << program->output();
        lookAgain();
        EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return p.samePicture(before["gtk entry"]); },
                                  kSwitchTimeoutMs, &last))
            << "the GTK entry under the pointer after SIGTERM shows " << describe(last) << " instead of "
            << describe(before["gtk entry"]);
        pointAt(desktop.first, desktop.second);
        EXPECT_TRUE(look().samePicture(desktopBefore))
            << "the desktop after SIGTERM shows " << describe(look());
        for (const auto& [name, place] : qt) {
            const auto after = settledAt(place);
            EXPECT_TRUE(after.samePicture(before["qt " + name]))
                << "Qt's " << name << " after SIGTERM shows " << describe(after) << " instead of "
                << describe(before["qt " + name]);
        }
        EXPECT_TRUE(settledAt(gtk.at("link")).samePicture(before["gtk link"]))
            << "the GTK link after SIGTERM";
    }
};

TEST_F(ToolkitsOnOpenboxTest, GtkAndQtCursorsWearTheBadgeFromTheLaunchThroughEverySwitchAndAreGivenBack) {
    runWithGtkAndQt();
}

// After kill -9 the cursor guardian gives the GTK window under the pointer its own cursor back,
// though the program's cursor it holds can no longer be read.
TEST_F(ToolkitsOnOpenboxTest, AfterKillNineTheGtkWindowUnderThePointerHasItsOwnCursorBack) {
    startOpenbox();
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto gtk = startWidgets("gtk", "/usr/bin/python3", {VD_GTK3_WIDGETS});
    ASSERT_TRUE(gtk.count("entry"));
    const auto own = settledAt(gtk.at("entry"));
    auto program = launch();
    ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
        << program->output();
    CursorPicture last;
    ASSERT_TRUE(
        waitForScreen([&](const CursorPicture& p) { return isBadged(p, own); }, kSwitchTimeoutMs, &last))
        << describe(last);
    ASSERT_TRUE(program->signal(SIGKILL));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));
    lookAgain();
    EXPECT_TRUE(
        waitForScreen([&](const CursorPicture& p) { return p.samePicture(own); }, kSwitchTimeoutMs, &last))
        << "the GTK entry under the pointer after kill -9 shows " << describe(last) << " instead of "
        << describe(own);
}

// DMZ-White at 32 has no "text", "pointer" or "ibeam" of its own: GTK's and Qt's come through the
// default theme, at that theme's own picture sizes.
TEST_F(ToolkitsOnOpenboxTest, UnderDmzWhiteAt32TheNamesItHandsOnWearTheBadgeToo) {
    setDesktopCursorSize(32, "DMZ-White");
    runWithGtkAndQt();
}

// The desktop's cursor size changing while the program runs: a burst of changes ends with the
// badge drawn at the last size, and SIGTERM a moment after a change ends with the theme's own
// cursor at the new size in a client's window that showed the badge.
class CursorSizeChangeTest : public ProgramDesktopTest {};

TEST_F(CursorSizeChangeTest, ABurstEndsAtTheLastSizeAndSigtermJustAfterAChangeLeavesTheThemesOwnAtIt) {
    Client client = openNamedWindows(20);
    const auto cell = client.cells.at("left_ptr");
    auto program = launchUntilBadged();

    for (int i = 0; i < 40; ++i) {
        setDesktopCursorSize(i % 2 == 0 ? 32 : 48);
        ::poll(nullptr, 0, 50); // changes 50 ms apart, as a settings dialog's slider makes them
    }
    const auto atLastSize = themeFrames("left_ptr", kTheme, 48);
    ASSERT_FALSE(atLastSize.empty());
    pointAt(cell.first, cell.second);
    CursorPicture last;
    EXPECT_TRUE(waitForScreen(
        [&](const CursorPicture& p) {
            return isBadged(p, atLastSize.front()) && p.height > atLastSize.front().height;
        },
        kSwitchTimeoutMs, &last))
        << "after the burst the arrow shows " << describe(last);
    ASSERT_TRUE(program->signal(SIGTERM));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));

    int size = 48;
    for (const int delayMs : {20, 40, 60, 80, 100}) {
        lookAgain();
        program = launchUntilBadged();
        size = size == 48 ? 32 : 48;
        setDesktopCursorSize(size);
        ::poll(nullptr, 0, delayMs);
        ASSERT_TRUE(program->signal(SIGTERM));
        const auto status = program->waitForExit(kExitTimeout);
        ASSERT_TRUE(status && WIFEXITED(*status)) << program->output();
        lookAgain();
        const auto own = themeFrames("left_ptr", kTheme, size);
        ASSERT_FALSE(own.empty());
        const auto shown = at(cell);
        EXPECT_TRUE(shown.samePicture(own.front()))
            << "SIGTERM " << delayMs << " ms after the size became " << size << ": the window shows "
            << describe(shown) << " instead of the theme's own " << describe(own.front());
    }
}

} // namespace
} // namespace vd::test
