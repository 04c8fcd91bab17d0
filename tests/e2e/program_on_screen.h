#pragma once
// The built program on a private virtual X server with three layouts (us, ru, de), seen as a
// user sees it: launched with a home folder of its own, the pointer on screen read through an
// onlooker's connection, the layout switched as a user would. Every wait for the program is
// bounded.

// Google Test first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include "platform/x11/x11_cursor_theme.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"
#include "tests/e2e/program_process.h"
#include "tests/e2e/screen_cursor.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vd::test {

inline std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

using namespace std::chrono_literals;

constexpr int kLaunchTimeoutMs = 60000;
constexpr int kSwitchTimeoutMs = 20000;
constexpr auto kExitTimeout = 30s;
constexpr const char* kProgramLog = "/tmp/VavedozaveDavi.log";

class ProgramOnScreenTest : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        if (!XvfbServer::isInstalled("setxkbmap"))
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(server().setKeyboardLayouts("us,ru,de"));
        onlooker = X11Display::open(server().displayName());
        ASSERT_TRUE(onlooker);
        user = std::make_unique<X11InputDriver>(*onlooker);
        ASSERT_TRUE(user->lockKeyboardGroup(0));
        XFixesSelectCursorInput(onlooker->handle(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
        pointAt(700, 500);
        desktopBefore = look();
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

    // Starts the program on `displayName` (the suite's server by default) with the fixture's
    // home folder and `environment` ("NAME=value" entries that replace the usual ones).
    std::unique_ptr<ProgramProcess> launch(std::string displayName = {}) {
        // The program's log tells when its launch has settled; no earlier run's lines.
        std::error_code ignored;
        if (!std::filesystem::is_directory(kProgramLog, ignored))
            std::filesystem::remove(kProgramLog, ignored);
        auto program = std::make_unique<ProgramProcess>();
        EXPECT_TRUE(program->start(VD_PROGRAM_PATH,
                                   displayName.empty() ? server().displayName() : displayName, programHome(),
                                   environment));
        return program;
    }

    std::filesystem::path programHome() const { return home / "home"; }

    // The screen's own cursor for `name`: the theme's, else the core font's.
    CursorPicture ownCursor(const std::string& name) {
        if (const auto theme = themeCursor(onlooker->handle(), name))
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
        const auto picture = screenCursor(onlooker->handle());
        return picture.value_or(CursorPicture{});
    }

    // The cursor now on screen, through a new connection.
    CursorPicture lookAfresh() {
        const auto fresh = X11Display::open(server().displayName());
        if (!fresh)
            return {};
        return screenCursor(fresh->handle()).value_or(CursorPicture{});
    }

    // Waits, woken by every change of the cursor on screen, until `condition` holds for it.
    bool waitForScreen(const std::function<bool(const CursorPicture&)>& condition, int timeoutMs,
                       CursorPicture* last = nullptr) {
        CursorPicture seen;
        const bool held = dispatchUntil(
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

    // The lines of the program's log from line `first` (counted from 0) on, in order.
    static std::vector<std::string> logLines(std::size_t first = 0) {
        std::vector<std::string> lines;
        std::ifstream log(kProgramLog);
        std::size_t index = 0;
        for (std::string line; std::getline(log, line); ++index)
            if (index >= first)
                lines.push_back(line);
        return lines;
    }

    // Waits until the program's log has a line containing every one of `pieces`.
    static bool waitForLogLine(const std::vector<std::string>& pieces, ProgramProcess& program) {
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
    // has settled (its first apply is done; not looked for when `readLog` is false).
    std::unique_ptr<ProgramProcess> launchUntilBadged(bool readLog = true) {
        auto program = launch();
        CursorPicture last;
        EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainArrow); },
                                  kLaunchTimeoutMs, &last))
            << "on screen: " << describe(last) << "\nprogram output:\n"
            << program->output();
        if (readLog) {
            EXPECT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
                << "program output:\n"
                << program->output();
        }
        return program;
    }

    // The cursor on screen once it has stayed the same for `quietMs` (for runs whose log cannot
    // tell when the launch has settled); what is shown at the timeout otherwise.
    CursorPicture waitUntilSettled(int quietMs = 1000, int timeoutMs = kLaunchTimeoutMs) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        CursorPicture seen = look();
        auto changed = Clock::now();
        while (Clock::now() < deadline && Clock::now() - changed < std::chrono::milliseconds(quietMs)) {
            pollfd entry{onlooker->fd(), POLLIN, 0};
            ::poll(&entry, 1, 50); // a cursor change wakes the wait; quiet time is counted in steps
            onlooker->dispatch();
            const CursorPicture now = look();
            if (!now.samePicture(seen)) {
                seen = now;
                changed = Clock::now();
            }
        }
        return seen;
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

    // Sends `signal` and expects an orderly end with the desktop's own cursor back: what the
    // root window showed before the launch (the server's own cursor when it had none).
    void stopWith(ProgramProcess& program, int signal, const char* name) {
        ASSERT_TRUE(program.signal(signal)) << name;
        const auto status = program.waitForExit(kExitTimeout);
        ASSERT_TRUE(status) << name << " did not end the program\n" << program.output();
        EXPECT_TRUE(WIFEXITED(*status))
            << name << ": ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n"
            << program.output();
        const auto after = lookAfresh();
        EXPECT_TRUE(after.samePicture(desktopBefore))
            << "after " << name << " the screen shows " << describe(after) << " instead of the desktop's own "
            << describe(desktopBefore) << "; exit status " << (WIFEXITED(*status) ? WEXITSTATUS(*status) : -1)
            << ", program output:\n"
            << program.output();
    }

    // Waits until a new connection reads the desktop's own cursor over the root window (what it
    // showed before the launch); the time it took, or nothing at the timeout.
    std::optional<std::chrono::milliseconds> waitForDesktopsOwn(int timeoutMs,
                                                                CursorPicture* last = nullptr) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto seen = lookAfresh();
            if (last)
                *last = seen;
            if (seen.samePicture(desktopBefore))
                return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (Clock::now() >= deadline)
                return std::nullopt;
            ::poll(nullptr, 0, 10); // another process changes it; nothing here to wake on
        }
    }

    // A new onlooker and user: a connection that was open while a client went may no longer
    // read what it left.
    void lookAgain() {
        onlooker = X11Display::open(server().displayName());
        ASSERT_TRUE(onlooker);
        user = std::make_unique<X11InputDriver>(*onlooker);
        XFixesSelectCursorInput(onlooker->handle(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
    }

    std::unique_ptr<X11Display> onlooker;
    std::unique_ptr<X11InputDriver> user;
    std::filesystem::path home;
    std::vector<std::string> environment;
    CursorPicture plainArrow;
    CursorPicture desktopBefore; // over the root window, before the launch
};

} // namespace vd::test
