// The built program on a private virtual X server with three layouts (us, ru, de), seen as a
// user sees it: the pointer on screen after launch, after layout switches, after each
// termination signal and after a kill, and in another client's windows that use the I-beam
// and the hand by name. Every wait for the program is bounded.

// Google Test first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include "platform/linux/x11_cursor_theme.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_input_driver.h"
#include "tests/e2e/program_process.h"
#include "tests/e2e/screen_cursor.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

namespace vd {
namespace {

using test::CursorPicture;
using namespace std::chrono_literals;

constexpr int kLaunchTimeoutMs = 60000;
constexpr int kSwitchTimeoutMs = 20000;
constexpr auto kExitTimeout = 30s;
constexpr const char* kProgramLog = "/tmp/VavedozaveDavi.log";

class ProgramOnScreenTest : public test::XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        if (!test::XvfbServer::isInstalled("setxkbmap"))
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(server().setKeyboardLayouts("us,ru,de"));
        onlooker = X11Display::open(server().displayName());
        ASSERT_TRUE(onlooker);
        user = std::make_unique<X11InputDriver>(*onlooker);
        ASSERT_TRUE(user->lockKeyboardGroup(0));
        XFixesSelectCursorInput(onlooker->handle(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
        pointAt(700, 500);
        std::random_device random;
        home = std::filesystem::temp_directory_path() / ("vd-e2e-" + std::to_string(random()));
        std::filesystem::create_directories(home);
        plainArrow = ownCursor("left_ptr");
    }

    void TearDown() override {
        if (!home.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
    }

    void pointAt(int x, int y) {
        XWarpPointer(onlooker->handle(), None, onlooker->rootWindow(), 0, 0, 0, 0, x, y);
        user->sync();
    }

    std::unique_ptr<test::ProgramProcess> launch() {
        // The program's log tells when its launch has settled; no earlier run's lines.
        std::error_code ignored;
        std::filesystem::remove(kProgramLog, ignored);
        auto program = std::make_unique<test::ProgramProcess>();
        EXPECT_TRUE(program->start(VD_PROGRAM_PATH, server().displayName(), home / "home"));
        return program;
    }

    // The screen's own cursor for `name`: the theme's, else the core font's.
    CursorPicture ownCursor(const std::string& name) {
        if (const auto theme = test::themeCursor(onlooker->handle(), name))
            return *theme;
        x11cursors::X11CursorTheme core(onlooker->handle());
        const auto glyph = core.exact(name);
        EXPECT_TRUE(glyph) << name;
        if (!glyph)
            return {};
        return {glyph->width, glyph->height, glyph->xHot, glyph->yHot, 0, glyph->frames.front()};
    }

    // The cursor now on screen, through the onlooker's connection (the program must be running:
    // a connection that was open while a client went may no longer read what it left).
    CursorPicture look() {
        const auto picture = test::screenCursor(onlooker->handle());
        return picture.value_or(CursorPicture{});
    }

    // The cursor now on screen, through a new connection.
    CursorPicture lookAfresh() {
        const auto fresh = X11Display::open(server().displayName());
        if (!fresh)
            return {};
        return test::screenCursor(fresh->handle()).value_or(CursorPicture{});
    }

    // Waits, woken by every change of the cursor on screen, until `condition` holds for it.
    bool waitForScreen(const std::function<bool(const CursorPicture&)>& condition, int timeoutMs,
                       CursorPicture* last = nullptr) {
        CursorPicture seen;
        const bool held = test::dispatchUntil(
            *onlooker,
            [&] {
                seen = look();
                return condition(seen);
            },
            timeoutMs);
        if (last)
            *last = seen;
        return held;
    }

    // Decorated: the plain cursor's shape with a coloured badge beside it, so larger.
    static bool isBadged(const CursorPicture& picture, const CursorPicture& plain) {
        return picture.width * picture.height > plain.width * plain.height &&
               picture.colourfulPixels() > 20 && !picture.samePicture(plain);
    }

    static std::string describe(const CursorPicture& picture) {
        return std::to_string(picture.width) + "x" + std::to_string(picture.height) + " hot " +
               std::to_string(picture.xHot) + "," + std::to_string(picture.yHot) + " serial " +
               std::to_string(picture.serial) + " colourful " + std::to_string(picture.colourfulPixels());
    }

    // Waits until the program's log has a line containing every one of `pieces`.
    static bool waitForLogLine(const std::vector<std::string>& pieces, test::ProgramProcess& program) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLaunchTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline && program.isRunning()) {
            std::ifstream log(kProgramLog);
            for (std::string line; std::getline(log, line);)
                if (std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
                        return line.find(piece) != std::string::npos;
                    }))
                    return true;
            ::poll(nullptr, 0, 20); // the program writes its log on its own; look again shortly
        }
        return false;
    }

    // Launches the program and waits until the arrow on screen carries a badge and the launch
    // has settled (its first apply is done).
    std::unique_ptr<test::ProgramProcess> launchUntilBadged() {
        auto program = launch();
        CursorPicture last;
        EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainArrow); },
                                  kLaunchTimeoutMs, &last))
            << "on screen: " << describe(last) << "\nprogram output:\n"
            << program->output();
        EXPECT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
            << "program output:\n"
            << program->output();
        return program;
    }

    // Locks `group` and waits until the arrow shows a badge other than `previous`, of its size.
    CursorPicture switchTo(int group, const CursorPicture& previous) {
        EXPECT_TRUE(user->lockKeyboardGroup(group));
        user->sync();
        CursorPicture last;
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) {
                return isBadged(p, plainArrow) && !p.samePicture(previous) && p.width == previous.width &&
                       p.height == previous.height;
            },
            kSwitchTimeoutMs, &last))
            << "group " << group << ", on screen: " << describe(last);
        return last;
    }

    // Sends `signal` and expects an orderly end with the screen's own arrow back.
    void stopWith(test::ProgramProcess& program, int signal, const char* name) {
        ASSERT_TRUE(program.signal(signal)) << name;
        const auto status = program.waitForExit(kExitTimeout);
        ASSERT_TRUE(status) << name << " did not end the program\n" << program.output();
        EXPECT_TRUE(WIFEXITED(*status))
            << name << ": ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n"
            << program.output();
        const auto after = lookAfresh();
        EXPECT_TRUE(after.samePicture(plainArrow))
            << "after " << name << " the screen shows " << describe(after) << " instead of the own arrow "
            << describe(plainArrow);
    }

    std::unique_ptr<X11Display> onlooker;
    std::unique_ptr<X11InputDriver> user;
    std::filesystem::path home;
    CursorPicture plainArrow;
};

TEST_F(ProgramOnScreenTest, TheArrowCarriesTheBadgeOfEachLayoutAndSigtermPutsTheOwnArrowBack) {
    auto program = launchUntilBadged();
    const CursorPicture atLaunch = look();
    const auto russian = switchTo(1, atLaunch);
    const auto german = switchTo(2, russian);
    const auto english = switchTo(0, german);
    EXPECT_FALSE(english.samePicture(russian));
    // Each layout has its own badge, the same every time.
    CursorPicture last;
    ASSERT_TRUE(user->lockKeyboardGroup(1));
    user->sync();
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return p.samePicture(russian); },
                              kSwitchTimeoutMs, &last))
        << "back on ru the screen shows " << describe(last);
    stopWith(*program, SIGTERM, "SIGTERM");
}

TEST_F(ProgramOnScreenTest, EachTerminationSignalPutsTheOwnArrowBack) {
    for (const auto& [signal, name] : std::vector<std::pair<int, const char*>>{
             {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}}) {
        // A new look each round: the old connection may not read what an ended client left.
        onlooker = X11Display::open(server().displayName());
        ASSERT_TRUE(onlooker);
        user = std::make_unique<X11InputDriver>(*onlooker);
        XFixesSelectCursorInput(onlooker->handle(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
        auto program = launchUntilBadged();
        stopWith(*program, signal, name);
    }
}

TEST_F(ProgramOnScreenTest, AfterAKillTheNextLaunchStartsFromTheOwnCursorsNotTheStaleBadge) {
    auto program = launchUntilBadged();
    // The settled English badge, reached by a layout switch there and back.
    const auto russian = switchTo(1, look());
    const auto english = switchTo(0, russian);
    ASSERT_TRUE(program->signal(SIGKILL));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));
    // Nothing put the arrow back: the X server keeps the badge.
    EXPECT_TRUE(lookAfresh().samePicture(english));

    onlooker = X11Display::open(server().displayName());
    ASSERT_TRUE(onlooker);
    user = std::make_unique<X11InputDriver>(*onlooker);
    XFixesSelectCursorInput(onlooker->handle(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
    auto next = launch();
    // Decorating the stale badge again would give another picture: the new run must settle on
    // exactly the English badge made from the own arrow.
    ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *next)) << next->output();
    const auto relaunched = look();
    EXPECT_NE(relaunched.serial, english.serial);
    EXPECT_TRUE(relaunched.samePicture(english))
        << "on screen: " << describe(relaunched) << ", expected " << describe(english);
    stopWith(*next, SIGTERM, "SIGTERM");
}

TEST_F(ProgramOnScreenTest, AnotherClientsIBeamAndHandLoadedByNameAreDecorated) {
    // Two windows of another client, with the cursors loaded by name as toolkits do.
    const auto windows = X11Display::open(server().displayName());
    ASSERT_TRUE(windows);
    Display* client = windows->handle();
    const auto openWindow = [&](int x, const char* cursorName) {
        const Window window = XCreateSimpleWindow(client, windows->rootWindow(), x, 0, 200, 200, 0, 0, 0);
        const Cursor cursor = XcursorLibraryLoadCursor(client, cursorName);
        Atom name = None;
        if (cursor != None)
            XFree(const_cast<char*>(XFixesGetCursorName(client, cursor, &name)));
        XDefineCursor(client, window, cursor);
        XMapWindow(client, window);
        XSync(client, False);
        return name != None;
    };
    const bool named = openWindow(0, "xterm") && openWindow(300, "hand2");
    if (!named)
        GTEST_SKIP() << "no cursor theme: cursors loaded by name are the core font's, which carry no name "
                        "that could be changed";
    const auto plainIBeam = ownCursor("xterm");
    const auto plainHand = ownCursor("hand2");

    auto program = launchUntilBadged();
    pointAt(100, 100);
    CursorPicture last;
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainIBeam); },
                              kSwitchTimeoutMs, &last))
        << "over the I-beam window: " << describe(last);
    pointAt(400, 100);
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainHand); },
                              kSwitchTimeoutMs, &last))
        << "over the hand window: " << describe(last);

    pointAt(700, 500);
    stopWith(*program, SIGTERM, "SIGTERM");
    // The windows show their own cursors again.
    pointAt(100, 100);
    EXPECT_TRUE(lookAfresh().samePicture(plainIBeam));
    pointAt(400, 100);
    EXPECT_TRUE(lookAfresh().samePicture(plainHand));
}

} // namespace
} // namespace vd
