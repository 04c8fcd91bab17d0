// The built program used through its tray menu (docked in trayer) on a desktop whose cursor
// theme changes while it runs: the badge follows the new theme and size, "Restore system cursors"
// right after "Reapply for current language" holds, and the menu's Quit gives every name the new
// theme's own cursor back.

#include "platform/x11/x11_cursor_names.h"
#include "tests/e2e/program_on_screen.h"
#include "tests/e2e/tray_menu_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <map>

namespace vd::test {
namespace {

struct Theme {
    const char* name;
    int size;
};
constexpr Theme kFirstTheme{"Adwaita", 24};
constexpr Theme kSecondTheme{"DMZ-White", 48};

// The first frame of `theme`'s cursor `name`; nothing when it has none.
std::optional<CursorPicture> themePicture(const Theme& theme, const std::string& name) {
    return themeCursor(theme.name, theme.size, name);
}

class ProgramTrayMenuTest : public ProgramOnScreenTest {
  protected:
    void SetUp() override {
        ProgramOnScreenTest::SetUp();
        if (IsSkipped())
            return;
        if (!XvfbServer::isInstalled("trayer"))
            GTEST_SKIP() << "trayer is not installed (scripts/setup.sh installs it)";
        for (const Theme& theme : {kFirstTheme, kSecondTheme})
            if (!themePicture(theme, "left_ptr"))
                GTEST_SKIP() << "the " << theme.name << " cursor theme is not installed (scripts/setup.sh)";
        useTheme(kFirstTheme);
        plainArrow = *themePicture(kFirstTheme, "left_ptr");
    }

    // The desktop's cursor theme and size, as a settings daemon sets them.
    void useTheme(const Theme& theme) {
        ASSERT_TRUE(user->setRootStringProperty("RESOURCE_MANAGER",
                                                "Xcursor.theme:\t" + std::string(theme.name) +
                                                    "\nXcursor.size:\t" + std::to_string(theme.size) + "\n"));
        user->sync();
    }

    // A client's windows, one per X name of the arrow, I-beam and hand the theme has, each
    // showing that name's cursor as a toolkit loads it from the theme.
    std::map<std::string, std::pair<int, int>> openNamedWindows(const Theme& theme) {
        client = X11Display::open(server().displayName());
        EXPECT_TRUE(client);
        Display* dpy = client->handle();
        std::map<std::string, std::pair<int, int>> cells;
        int index = 0;
        for (const char* identifier :
             {"com.apple.coregraphics.Arrow", "com.apple.coregraphics.IBeam", "com.apple.cursor.13"})
            for (const auto& name : x11cursors::namesForIdentifier(identifier)) {
                std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> images(
                    XcursorLibraryLoadImages(name.c_str(), theme.name, theme.size), XcursorImagesDestroy);
                if (!images)
                    continue;
                const Cursor cursor = XcursorImagesLoadCursor(dpy, images.get());
                XFixesSetCursorName(dpy, cursor, name.c_str());
                const int x = 20 + (index % 16) * 60;
                const int y = 300 + (index / 16) * 60;
                ++index;
                XSetWindowAttributes attributes{};
                attributes.override_redirect = True;
                attributes.cursor = cursor;
                const Window window =
                    XCreateWindow(dpy, client->rootWindow(), x, y, 56, 56, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
                XMapWindow(dpy, window);
                cells[name] = {x + 28, y + 28};
            }
        XSync(dpy, False);
        return cells;
    }

    std::optional<std::pair<int, int>> trayIcon() { return dockedTrayIcon(*onlooker); }
    std::vector<Window> popups() { return popupWindows(*onlooker); }

    // Opens the tray menu with a right click and chooses the entry with Ctrl+`letter`; waits
    // for the log line the command writes.
    void choose(char letter, const std::string& logged, ProgramProcess& program) {
        const std::size_t first = logLines().size();
        std::optional<std::pair<int, int>> icon;
        ASSERT_TRUE(pollUntil([&] { return (icon = trayIcon()).has_value(); }, kLaunchTimeoutMs))
            << "the tray icon did not dock";
        Display* dpy = onlooker->handle();
        const auto before = popups();
        // A click that comes while a menu just closed may only end that menu: clicked again.
        bool isOpen = false;
        for (int attempt = 0; attempt < 20 && !isOpen; ++attempt) {
            ASSERT_TRUE(user->movePointer(
                Point{static_cast<double>(icon->first), static_cast<double>(icon->second)}));
            XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
            XSync(dpy, False);
            isOpen = pollUntil(
                [&] {
                    const auto now = popups();
                    return std::any_of(now.begin(), now.end(), [&](Window w) {
                        return std::find(before.begin(), before.end(), w) == before.end();
                    });
                },
                1000);
        }
        ASSERT_TRUE(isOpen) << "the menu did not open";
        const auto control = user->keycode("Control_L");
        const auto key = user->keycode(std::string(1, letter));
        ASSERT_TRUE(control && key);
        // The shortcut is taken as soon as the menu has the keyboard; pressed again until it works.
        bool done = false;
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            user->pressKey(*control, true);
            user->pressKey(*key, true);
            user->pressKey(*key, false);
            user->pressKey(*control, false);
            user->sync();
            const auto deadline = std::chrono::steady_clock::now() + 200ms;
            while (!done && std::chrono::steady_clock::now() < deadline) {
                const auto lines = logLines(first);
                done = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                    return line.find(logged) != std::string::npos;
                });
                if (!done)
                    ::poll(nullptr, 0, 20);
            }
            if (!program.isRunning())
                break;
        }
        EXPECT_TRUE(done) << "\"" << logged << "\" not logged; program output:\n" << program.output();
        // A shortcut leaves the menu open: closed as a user would.
        const auto escape = user->keycode("Escape");
        ASSERT_TRUE(escape);
        pollUntil(
            [&] {
                if (popups().size() <= before.size())
                    return true;
                user->pressKey(*escape, true);
                user->pressKey(*escape, false);
                user->sync();
                return false;
            },
            kSwitchTimeoutMs);
    }

    std::unique_ptr<X11Display> client;
};

TEST_F(ProgramTrayMenuTest, ThemeChangeIsFollowedRestoreHoldsAndQuitGivesTheNewThemeBack) {
    ProgramProcess trayer;
    ASSERT_TRUE(
        trayer.start("/usr/bin/trayer", server().displayName(), home / "trayer", {},
                     {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32"}));
    auto program = launchUntilBadged();
    const CursorPicture firstBadge = look();

    // The desktop moves to another theme and size: the badge follows, drawn on the new arrow.
    useTheme(kSecondTheme);
    const auto newArrow = *themePicture(kSecondTheme, "left_ptr");
    CursorPicture last;
    EXPECT_TRUE(waitForScreen(
        [&](const CursorPicture& p) {
            return isBadged(p, newArrow) && p.height > firstBadge.height && p.height >= newArrow.height;
        },
        kSwitchTimeoutMs, &last))
        << "on screen: " << describe(last) << ", first badge " << describe(firstBadge)
        << "\nprogram output:\n"
        << program->output();
    EXPECT_TRUE(waitForLogLine({"Apply requested trigger=cursor-theme-change", "applied=true"}, *program));

    // A client of the new theme: its arrow, I-beam and hands wear the badge.
    const auto cells = openNamedWindows(kSecondTheme);
    const auto arrowCell = cells.at("left_ptr");
    pointAt(arrowCell.first, arrowCell.second);
    EXPECT_TRUE(
        waitForScreen([&](const CursorPicture& p) { return isBadged(p, newArrow); }, kSwitchTimeoutMs, &last))
        << describe(last);

    // Restore right after a reapply: nothing puts the badge back within five seconds.
    choose('r', "Manual reapply requested from tray menu", *program);
    choose('s', "Restore system cursors requested from tray menu", *program);
    pointAt(arrowCell.first, arrowCell.second);
    EXPECT_FALSE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, newArrow); }, 5000, &last))
        << "the badge came back after the restore: " << describe(last);
    EXPECT_TRUE(look().samePicture(newArrow)) << describe(look());

    // The menu's Quit: an orderly end, every name showing the new theme's own cursor.
    choose('q', "VavedozaveDavi terminating", *program);
    const auto status = program->waitForExit(kExitTimeout);
    ASSERT_TRUE(status) << program->output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << program->output();
    lookAgain();
    for (const auto& [name, cell] : cells) {
        pointAt(cell.first, cell.second);
        const auto shown = lookAfresh();
        EXPECT_TRUE(shown.samePicture(*themePicture(kSecondTheme, name)))
            << name << " after Quit shows " << describe(shown);
    }
    pointAt(900, 700);
    EXPECT_TRUE(lookAfresh().samePicture(desktopBefore)) << "the root window's own cursor after Quit";
}

} // namespace
} // namespace vd::test
