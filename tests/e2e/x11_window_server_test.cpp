// The X11 window server against a private virtual X server: what a registration, a current
// cursor, a scale change and a reset do to the cursors other clients show, copies, the core
// font fallback, and a server that goes away. Also the name table and the pixel conversion.

// Google Test first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include "platform/sim/sim_window_server.h"
#include "platform/x11/x11_cursor_keeper.h"
#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_window_server.h"
#include "tests/e2e/screen_cursor.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace vd {
namespace {

using x11cursors::PixelCursor;

// --- The name table ------------------------------------------------------------------------

TEST(X11CursorNamesTest, TheEngineRolesAndResizeCursorsHaveTheirXNames) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"com.apple.coregraphics.Arrow", "com.apple.coregraphics.GlobalCurrent",
          "com.apple.coregraphics.ConnectionCurrent", "com.apple.coregraphics.ArrowCtx",
          "com.apple.coregraphics.ArrowS", "com.apple.cursor.0", "com.apple.cursor.6",
          "com.apple.cursor.100"},
         "left_ptr"},
        {{"com.apple.coregraphics.IBeam", "com.apple.coregraphics.IBeamXOR", "com.apple.coregraphics.IBeamS",
          "com.apple.cursor.1", "com.apple.cursor.101"},
         "xterm"},
        {{"com.apple.cursor.13"}, "hand2"},
        {{"com.apple.cursor.28"}, "ew-resize"},
        {{"com.apple.cursor.32"}, "ns-resize"},
        {{"com.apple.cursor.30"}, "nesw-resize"},
        {{"com.apple.cursor.34"}, "nwse-resize"},
        {{"com.apple.cursor.20"}, "crosshair"},
        {{"com.apple.coregraphics.Wait"}, "watch"},
    };
    for (const auto& [identifiers, mainName] : cases)
        for (const auto& identifier : identifiers) {
            const auto& names = x11cursors::namesForIdentifier(identifier);
            ASSERT_FALSE(names.empty()) << identifier;
            EXPECT_EQ(names.front(), mainName) << identifier;
        }
    const auto& arrow = x11cursors::namesForIdentifier("com.apple.coregraphics.Arrow");
    EXPECT_EQ(arrow, (std::vector<std::string>{"left_ptr", "default", "arrow", "top_left_arrow"}));
    EXPECT_EQ(x11cursors::namesForIdentifier("com.apple.cursor.13").front(), "hand2");
    // The numbered 7 is decorated like any numbered cursor: it must show nothing.
    EXPECT_TRUE(x11cursors::namesForIdentifier("com.apple.cursor.7").empty());
    const auto& horizontal = x11cursors::namesForIdentifier("com.apple.cursor.28");
    EXPECT_NE(std::find(horizontal.begin(), horizontal.end(), "sb_h_double_arrow"), horizontal.end());
    const auto& vertical = x11cursors::namesForIdentifier("com.apple.cursor.32");
    EXPECT_NE(std::find(vertical.begin(), vertical.end(), "sb_v_double_arrow"), vertical.end());
    // Case matters: identifiers are exact.
    EXPECT_TRUE(x11cursors::namesForIdentifier("com.apple.coregraphics.arrow").empty());
}

TEST(X11CursorNamesTest, EveryXNameBelongsToOneGroupAndIsInTheResetList) {
    std::vector<std::string> identifiers{"com.apple.coregraphics.GlobalCurrent",
                                         "com.apple.coregraphics.ConnectionCurrent"};
    for (std::int32_t id = 0; id < 512; ++id)
        if (const auto identifier = x11cursors::systemCursorIdentifier(id))
            identifiers.push_back(*identifier);
    for (int id = 0; id <= 101; ++id)
        identifiers.push_back("com.apple.cursor." + std::to_string(id));
    const auto& all = x11cursors::allNames();
    const std::set<std::string> reset(all.begin(), all.end());
    EXPECT_EQ(reset.size(), all.size());
    for (const auto& a : identifiers) {
        const auto& names = x11cursors::namesForIdentifier(a);
        for (const auto& name : names) {
            EXPECT_EQ(reset.count(name), 1u) << name;
            EXPECT_EQ(x11cursors::groupOfName(name), names) << name;
        }
        for (const auto& b : identifiers) {
            const auto& other = x11cursors::namesForIdentifier(b);
            const bool overlaps = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return std::find(other.begin(), other.end(), n) != other.end();
            });
            if (overlaps) {
                EXPECT_EQ(names, other) << a << " and " << b << " share an X name";
            }
        }
    }
}

// Every name under which a theme Debian ships keeps the arrow, the I-beam or the hand (the
// theme's cursors folder links them to one file) is in that role's group, unless the table
// gives it to another shape; the busy ones are busy names and in no role.
TEST(X11CursorNamesTest, EveryNameTheDesktopThemesGiveARoleIsInItsGroup) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<std::string, std::string>> roles{{"left_ptr", "com.apple.coregraphics.Arrow"},
                                                                 {"xterm", "com.apple.coregraphics.IBeam"},
                                                                 {"hand2", "com.apple.cursor.13"},
                                                                 {"watch", "com.apple.coregraphics.Wait"},
                                                                 {"left_ptr_watch", "com.apple.cursor.14"}};
    int checked = 0;
    for (const char* theme : {"Adwaita", "DMZ-White", "DMZ-Black", "breeze_cursors"}) {
        const fs::path folder = fs::path("/usr/share/icons") / theme / "cursors";
        std::error_code error;
        if (!fs::is_directory(folder, error))
            continue;
        for (const auto& [main, identifier] : roles) {
            const auto target = fs::canonical(folder / main, error);
            if (error)
                continue;
            const auto& group = x11cursors::namesForIdentifier(identifier);
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (fs::canonical(entry.path(), error) != target || error)
                    continue;
                const auto& ownGroup = x11cursors::groupOfName(name);
                if (!ownGroup.empty() && ownGroup != group)
                    continue; // the table gives the name another shape
                EXPECT_NE(std::find(group.begin(), group.end(), name), group.end())
                    << theme << ": " << name << " is " << main;
                EXPECT_EQ(x11cursors::isBusyName(name), main == "watch" || main == "left_ptr_watch") << name;
                ++checked;
            }
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "no cursor theme installed (scripts/setup.sh installs them)";
}

TEST(X11CursorNamesTest, NumberedCursorsAreNamedAsTheSimulatedWindowServerNamesThem) {
    sim::SimWindowServer simulated;
    for (std::int32_t id = -2; id < 600; ++id) {
        const auto it = simulated.systemCursorNames.find(id);
        const auto expected =
            it == simulated.systemCursorNames.end() ? std::nullopt : std::optional<std::string>(it->second);
        EXPECT_EQ(x11cursors::systemCursorIdentifier(id), expected) << id;
    }
    EXPECT_EQ(x11cursors::namesForCoreCursor(2).front(), "xterm");
    EXPECT_TRUE(x11cursors::namesForCoreCursor(38).empty());
    EXPECT_TRUE(x11cursors::namesForCoreCursor(45).empty());
    EXPECT_TRUE(x11cursors::namesForCoreCursor(-1).empty());
}

// --- Pixels ----------------------------------------------------------------------------------

Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = r;
        bytes[i + 1] = g;
        bytes[i + 2] = b;
        bytes[i + 3] = 255;
    }
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

// An image whose pixels all differ, so that any misplaced pixel shows.
Image gradient(int width, int height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>(x + y);
            p[3] = 255;
        }
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

TEST(X11CursorPixelsTest, PicksTheClosestImageSizeAndScalesOnlyWhenNeeded) {
    struct Case {
        const char* what;
        std::vector<int> imageWidths;
        double pixelsPerPoint;
        double scale;
        int expectedWidth;
        int sourceWidth; // the image that must have been used
    };
    const std::vector<Case> cases{
        {"one image at its own size", {24}, 1.0, 1.0, 24, 24},
        {"the 2x image of several for a 2x theme", {24, 48, 120}, 2.0, 1.0, 48, 48},
        {"the 1x image enlarged by 8%", {24, 48}, 1.0, 1.08, 26, 24},
        {"the 5x image reduced for a 4x request", {24, 48, 120}, 2.0, 2.0, 96, 120},
    };
    for (const auto& c : cases) {
        cgs::CursorFrames frames{{24, 24}, {4, 8}, 1, 0, {}};
        for (const int w : c.imageWidths)
            frames.images.push_back(gradient(w, w));
        const auto made = x11cursors::pixelCursorFor(frames, c.pixelsPerPoint, c.scale);
        ASSERT_TRUE(made) << c.what;
        EXPECT_EQ(made->width, c.expectedWidth) << c.what;
        EXPECT_EQ(made->height, c.expectedWidth) << c.what;
        ASSERT_EQ(made->frames.size(), 1u) << c.what;
        const auto source = x11cursors::argbPixels(gradient(c.sourceWidth, c.sourceWidth));
        EXPECT_EQ(made->frames[0], x11cursors::resampleArgb(source, c.sourceWidth, c.sourceWidth,
                                                            c.expectedWidth, c.expectedWidth))
            << c.what;
        EXPECT_EQ(made->xHot, static_cast<int>(std::lround(4.0 * c.expectedWidth / 24))) << c.what;
        EXPECT_EQ(made->yHot, static_cast<int>(std::lround(8.0 * c.expectedWidth / 24))) << c.what;
    }
}

TEST(X11CursorPixelsTest, FramesDelaysConversionsAndResampling) {
    cgs::CursorFrames animated{
        {10, 10},
        {2, 2},
        2,
        0.1,
        {solid(10, 10, 255, 0, 0), solid(10, 10, 0, 255, 0), solid(10, 10, 0, 0, 255)}};
    const auto made = x11cursors::pixelCursorFor(animated, 1.0, 1.0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->frames.size(), 2u);
    EXPECT_EQ(made->delayMs, 100u);
    EXPECT_EQ(made->frames[1].front(), 0xff00ff00u);

    EXPECT_FALSE(x11cursors::pixelCursorFor({{10, 10}, {0, 0}, 1, 0, {}}, 1.0, 1.0));

    // Back to points at 2 pixels per point: size and hot spot halve, pixels stay.
    const auto back = x11cursors::framesFromPixels(*made, 2.0);
    EXPECT_EQ(back.size, (Size{5, 5}));
    EXPECT_EQ(back.hotSpot, (Point{1, 1}));
    EXPECT_EQ(back.frameCount, 2u);
    EXPECT_DOUBLE_EQ(back.frameDuration, 0.1);
    EXPECT_EQ(x11cursors::argbPixels(back.images[1]), made->frames[1]);

    // Halving a 2x2 checker of opaque black and transparent gives half-covered black.
    const std::vector<std::uint32_t> checker{0xff000000u, 0, 0, 0xff000000u};
    EXPECT_EQ(x11cursors::resampleArgb(checker, 2, 2, 1, 1), (std::vector<std::uint32_t>{0x80000000u}));
    EXPECT_EQ(x11cursors::resampleArgb(checker, 2, 2, 4, 4)[0], 0xff000000u);
}

// --- Under a virtual X server ------------------------------------------------------------------

std::vector<std::uint8_t> premultipliedRgbaOf(const test::CursorPicture& picture) {
    return x11cursors::imageFromArgb(picture.width, picture.height, picture.pixels).bytes();
}

class X11WindowServerTest : public test::XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        display = X11Display::open(server().displayName());
        onlooker = X11Display::open(server().displayName());
        ASSERT_TRUE(display && onlooker);
        windowServer = std::make_unique<X11WindowServer>(*display);
        ASSERT_TRUE(windowServer->isUsable());
        connection = windowServer->mainConnectionID();
        ASSERT_NE(connection, 0);
        // The server keeps its cursors between tests: start from the theme's, and the root
        // window's own (the undecorated arrow made current gives it back).
        ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
        ASSERT_EQ(windowServer->setSystemDefinedCursor(connection, 0), 0);
        pointAt(512, 600);
        desktop = seen();
    }

    void TearDown() override {
        if (clientWindow != None)
            XDestroyWindow(onlooker->handle(), clientWindow);
        windowServer.reset();
        display.reset();
        onlooker.reset();
    }

    Display* look() const { return onlooker->handle(); }

    // The desktop's cursor theme and size, as desktops set them: the root window's resources.
    void setDesktopResources(const std::string& theme, int size) {
        const std::string resources =
            "Xcursor.theme:\t" + theme + "\nXcursor.size:\t" + std::to_string(size) + "\n";
        XChangeProperty(look(), onlooker->rootWindow(), XInternAtom(look(), "RESOURCE_MANAGER", False),
                        XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XSync(look(), False);
    }

    void pointAt(int x, int y) {
        XWarpPointer(look(), None, onlooker->rootWindow(), 0, 0, 0, 0, x, y);
        XSync(look(), False);
    }

    // Waits until the window server's requests have been handled, then looks.
    test::CursorPicture seen() {
        display->syncAndCheckErrors();
        XSync(look(), False);
        const auto picture = test::screenCursor(look());
        EXPECT_TRUE(picture);
        return picture.value_or(test::CursorPicture{});
    }

    // A window of another client, showing the cursor that client loaded by name through
    // Xcursor as toolkits do (and named as a theme's cursor is named).
    void openClientWindow(const std::string& cursorName) {
        clientWindow = XCreateSimpleWindow(look(), onlooker->rootWindow(), 0, 0, 200, 200, 0, 0, 0);
        Cursor cursor = XcursorLibraryLoadCursor(look(), cursorName.c_str());
        ASSERT_NE(cursor, None);
        Atom name = None;
        XFree(const_cast<char*>(XFixesGetCursorName(look(), cursor, &name)));
        if (name == None)
            XFixesSetCursorName(look(), cursor, cursorName.c_str());
        XDefineCursor(look(), clientWindow, cursor);
        XMapWindow(look(), clientWindow);
        XSync(look(), False);
        pointAt(100, 100);
    }

    test::CursorPicture expectedPicture(const cgs::CursorFrames& frames, double scale) const {
        const auto pixels = x11cursors::pixelCursorFor(frames, windowServer->pixelsPerPoint(), scale);
        EXPECT_TRUE(pixels);
        return {pixels->width, pixels->height, pixels->xHot, pixels->yHot, 0, pixels->frames.front()};
    }

    // What the screen's own cursor for `name` looks like, read independently of the window
    // server: the theme's first frame when there is a theme.
    std::optional<test::CursorPicture> themePicture(const std::string& name) const {
        return test::themeCursor(look(), name);
    }

    cgs::CursorFrames badge(double width, double height) const {
        const double ppp = windowServer->pixelsPerPoint();
        return {{width, height},
                {3, 3},
                1,
                0,
                {gradient(static_cast<int>(width * ppp), static_cast<int>(height * ppp))}};
    }

    // A window server whose host records its notices and delayed work, on a clock of the test's.
    void useRecordingHost() {
        X11WindowServer::Host host;
        host.now = clock.function();
        host.notice = [this](const std::string& line) { notices.push_back(line); };
        host.after = [this](double delay, std::function<void()> work) {
            // Work for the next turn of the main loop (the look for a client's held cursor after
            // installing) is kept apart from what waits.
            if (delay > 0)
                delayed.emplace_back(delay, std::move(work));
            else
                soon.push_back(std::move(work));
        };
        windowServer.reset();
        windowServer = std::make_unique<X11WindowServer>(*display, std::move(host));
        connection = windowServer->mainConnectionID();
    }
    std::size_t noticesWith(const std::string& piece) const {
        return static_cast<std::size_t>(
            std::count_if(notices.begin(), notices.end(),
                          [&](const std::string& line) { return line.find(piece) != std::string::npos; }));
    }

    test::ManualClock clock;
    std::vector<std::string> notices;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    std::vector<std::function<void()>> soon;
    std::unique_ptr<X11Display> display;
    std::unique_ptr<X11Display> onlooker;
    std::unique_ptr<X11WindowServer> windowServer;
    cgs::ConnectionID connection = 0;
    Window clientWindow = None;
    std::int32_t seed = 0;
    test::CursorPicture desktop; // over the root window, with its own cursor
};

TEST_F(X11WindowServerTest, ARegistrationChangesOtherClientsCursorsOfItsXNamesAndAResetPutsTheThemeBack) {
    openClientWindow("xterm");
    const auto before = seen();
    const auto frames = badge(20, 30);
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.IBeam", true, true,
                                                     frames, seed),
              0);
    const auto decorated = seen();
    EXPECT_TRUE(decorated.samePicture(expectedPicture(frames, 1.0)));
    EXPECT_NE(decorated.serial, before.serial);

    // An identifier of another shape leaves this window alone.
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.cursor.13", true, true,
                                                     badge(10, 10), seed),
              0);
    EXPECT_TRUE(seen().samePicture(decorated));

    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    const auto restored = seen();
    EXPECT_TRUE(restored.samePicture(before));
    if (const auto theme = themePicture("xterm")) {
        EXPECT_TRUE(restored.samePicture(*theme));
    }
}

TEST_F(X11WindowServerTest, MakingCurrentDefinesTheRootCursorAndAScaleChangeReinstallsAtTheNewSize) {
    const auto frames = badge(24, 35);
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.GlobalCurrent", true,
                                                     true, frames, seed),
              0);
    ASSERT_EQ(windowServer->setRegisteredCursor(connection, "com.apple.coregraphics.GlobalCurrent", seed), 0);
    const auto shown = seen();
    EXPECT_TRUE(shown.samePicture(expectedPicture(frames, 1.0)));
    EXPECT_EQ(seed, static_cast<std::int32_t>(shown.serial));
    EXPECT_EQ(windowServer->currentCursorSeed(), static_cast<std::int32_t>(shown.serial));

    // Away and straight back installs nothing.
    ASSERT_EQ(windowServer->setCursorScale(connection, 1.3f), 0);
    ASSERT_EQ(windowServer->setCursorScale(connection, 1.0f), 0);
    EXPECT_EQ(windowServer->currentCursorSeed(), static_cast<std::int32_t>(shown.serial));

    ASSERT_EQ(windowServer->setCursorScale(connection, 2.0f), 0);
    float scale = 0;
    ASSERT_EQ(windowServer->cursorScale(connection, scale), 0);
    EXPECT_EQ(scale, 2.0f);
    windowServer->currentCursorSeed(); // the next call installs at the new scale
    const auto larger = seen();
    EXPECT_TRUE(larger.samePicture(expectedPicture(frames, 2.0)));
    EXPECT_NE(larger.serial, shown.serial);

    EXPECT_EQ(windowServer->setCursorScale(connection, 20.0f), kVDErrorIllegalArgument);
    EXPECT_EQ(windowServer->setCursorScale(connection, 0.1f), kVDErrorIllegalArgument);
    ASSERT_EQ(windowServer->setCursorScale(connection, 1.0f), 0);
    windowServer->currentCursorSeed();
    EXPECT_TRUE(seen().samePicture(shown));

    // The on-screen pixels as the fingerprint reads them.
    std::int32_t byteCount = 0;
    ASSERT_EQ(windowServer->globalCursorDataSize(connection, byteCount), 0);
    cgs::GlobalCursorData data;
    ASSERT_EQ(windowServer->globalCursorData(connection, data), 0);
    EXPECT_EQ(byteCount, shown.width * shown.height * 4);
    EXPECT_EQ(data.bytes.size(), static_cast<std::size_t>(byteCount));
    EXPECT_EQ(data.bytes, premultipliedRgbaOf(shown));
}

TEST_F(X11WindowServerTest, TheCoreSweepAndNumberedCursorsShowTheirXNames) {
    const auto handTheme = themePicture("hand2");
    ASSERT_EQ(windowServer->setCoreCursor(connection, 13), 0);
    const auto hand = seen();
    if (handTheme) {
        EXPECT_TRUE(hand.samePicture(*handTheme));
    }
    // The undecorated arrow: the root window's own again.
    ASSERT_EQ(windowServer->setSystemDefinedCursor(connection, 0), 0);
    const auto arrow = seen();
    EXPECT_FALSE(arrow.samePicture(hand));
    EXPECT_TRUE(arrow.samePicture(desktop));
    EXPECT_EQ(windowServer->setCoreCursor(connection, 38), kVDErrorNotFound);
    EXPECT_EQ(windowServer->setCoreCursor(connection, 45), kVDErrorIllegalArgument);
    EXPECT_EQ(windowServer->setSystemDefinedCursor(connection, 47), kVDErrorIllegalArgument);
    EXPECT_EQ(windowServer->setRegisteredCursor(connection, "com.example.unknown", seed), kVDErrorNotFound);
    EXPECT_EQ(windowServer->cursorNameForSystemCursor(100), "com.apple.coregraphics.ArrowS");

    // A registered cursor shows under its X name also through the sweep.
    const auto frames = badge(16, 16);
    ASSERT_EQ(
        windowServer->registerCursorWithImages(connection, "com.apple.cursor.13", true, true, frames, seed),
        0);
    ASSERT_EQ(windowServer->setCoreCursorAndReturnSeed(connection, 13, seed), 0);
    const auto decorated = seen();
    EXPECT_TRUE(decorated.samePicture(expectedPicture(frames, 1.0)));
    EXPECT_EQ(seed, static_cast<std::int32_t>(decorated.serial));
}

// Making current many times in one turn (the sweep through the built-in cursors a reset makes)
// shows the last one only, given when something reads the screen or on the next turn.
TEST_F(X11WindowServerTest, MakingCurrentManyTimesInOneTurnShowsTheLastOnly) {
    useRecordingHost();
    int notifyEvent = 0;
    int notifyError = 0;
    ASSERT_TRUE(XFixesQueryExtension(look(), &notifyEvent, &notifyError));
    XFixesSelectCursorInput(look(), onlooker->rootWindow(), XFixesDisplayCursorNotifyMask);
    XSync(look(), False);
    const auto changesSeen = [&] {
        display->syncAndCheckErrors();
        XSync(look(), False);
        int count = 0;
        while (XPending(look()) > 0) {
            XEvent event;
            XNextEvent(look(), &event);
            count += event.type == notifyEvent + XFixesCursorNotify;
        }
        return count;
    };
    // The main loop ends every turn with a delivery round of the display's queued events.
    const auto nextTurn = [&] { display->dispatchQueued(); };
    const auto sweep = [&] {
        for (std::int32_t id = 0; id <= 44; ++id)
            windowServer->setCoreCursor(connection, id);
    };
    changesSeen();

    // Ending on the undecorated arrow: the root window keeps what it has.
    sweep();
    ASSERT_EQ(windowServer->setSystemDefinedCursor(connection, 0), 0);
    nextTurn();
    EXPECT_EQ(changesSeen(), 0);
    EXPECT_TRUE(seen().samePicture(desktop));

    // Ending on the hand: one change, given on the next turn.
    sweep();
    ASSERT_EQ(windowServer->setCoreCursor(connection, 13), 0);
    EXPECT_EQ(changesSeen(), 0);
    nextTurn();
    EXPECT_EQ(changesSeen(), 1);
    const auto hand = seen();
    EXPECT_FALSE(hand.samePicture(desktop));

    // A seed asked for is that of what the screen shows, given at once.
    sweep();
    windowServer->setSystemDefinedCursorWithSeed(connection, 0, seed);
    EXPECT_EQ(changesSeen(), 1);
    const auto arrow = seen();
    EXPECT_TRUE(arrow.samePicture(desktop));
    EXPECT_EQ(seed, static_cast<std::int32_t>(arrow.serial));
    nextTurn();
    EXPECT_EQ(changesSeen(), 0);
}

TEST_F(X11WindowServerTest, InstalledCursorsOutliveTheirClientAndTheNextResetPutsTheThemeBack) {
    const auto frames = badge(24, 35);
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.Arrow", true, true,
                                                     frames, seed),
              0);
    ASSERT_EQ(windowServer->setRegisteredCursor(connection, "com.apple.coregraphics.Arrow", seed), 0);
    const auto stale = seen();
    // The client goes without cleaning up, as a killed process would.
    windowServer.reset();
    display.reset();
    // A connection that was open while the client went may no longer read the cursor it left:
    // look through a new one.
    onlooker = X11Display::open(server().displayName());
    ASSERT_TRUE(onlooker);
    const auto afterExit = test::screenCursor(look());
    ASSERT_TRUE(afterExit);
    EXPECT_TRUE(afterExit->samePicture(stale));

    display = X11Display::open(server().displayName());
    ASSERT_TRUE(display);
    windowServer = std::make_unique<X11WindowServer>(*display);
    connection = windowServer->mainConnectionID();
    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    // The root window has what it had before the client gave it a cursor.
    const auto restored = seen();
    EXPECT_FALSE(restored.samePicture(stale));
    EXPECT_TRUE(restored.samePicture(desktop));

    // Once the keeper (at any end of the program) has put the theme's own back, the next run's
    // first reset leaves every name alone: a client's cursor is not even made again.
    windowServer.reset();
    ASSERT_TRUE(keepThemeCursors(server().displayName(), [](const std::string&) {}));
    openClientWindow("xterm");
    const auto client = seen();
    windowServer = std::make_unique<X11WindowServer>(*display);
    connection = windowServer->mainConnectionID();
    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    EXPECT_EQ(seen().serial, client.serial);
}

TEST_F(X11WindowServerTest, CopiesGiveTheRegisteredFramesElseTheThemesOwn) {
    cgs::CursorCopy theme;
    ASSERT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.apple.cursor.13", theme), 0);
    ASSERT_TRUE(theme.images && !theme.images->empty());
    if (const auto hand = themePicture("hand2")) {
        EXPECT_EQ(x11cursors::argbPixels(theme.images->front()), hand->pixels);
        const double ppp = windowServer->pixelsPerPoint();
        EXPECT_EQ(theme.size, (Size{hand->width / ppp, hand->height / ppp}));
        EXPECT_EQ(theme.hotSpot, (Point{hand->xHot / ppp, hand->yHot / ppp}));
    }
    cgs::CursorCopy core;
    ASSERT_EQ(windowServer->copyCoreCursorImages(connection, 13, core), 0);
    EXPECT_TRUE(core.images->front().samePixels(theme.images->front()));

    const auto frames = badge(12, 12);
    ASSERT_EQ(
        windowServer->registerCursorWithImages(connection, "com.apple.cursor.13", true, true, frames, seed),
        0);
    cgs::CursorCopy registered;
    ASSERT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.apple.cursor.13", registered), 0);
    EXPECT_TRUE(registered.images->front().isSameObject(frames.images.front()));
    EXPECT_EQ(registered.size, frames.size);
    Point hotSpot;
    const auto first = windowServer->createRegisteredCursorImage(connection, "com.apple.cursor.13", hotSpot);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isSameObject(frames.images.front()));
    EXPECT_EQ(hotSpot, frames.hotSpot);
    // Core cursors stay the theme's.
    cgs::CursorCopy coreAfter;
    ASSERT_EQ(windowServer->copyCoreCursorImages(connection, 13, coreAfter), 0);
    EXPECT_TRUE(coreAfter.images->front().samePixels(theme.images->front()));

    // An identifier without X names is kept, and only kept.
    ASSERT_EQ(
        windowServer->registerCursorWithImages(connection, "com.example.private", true, true, frames, seed),
        0);
    cgs::CursorCopy kept;
    EXPECT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.example.private", kept), 0);
    EXPECT_EQ(windowServer->removeRegisteredCursor(connection, "com.example.private", false), 0);
    EXPECT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.example.private", kept),
              kVDErrorNotFound);
    EXPECT_EQ(windowServer->copyCoreCursorImages(connection, 38, kept), kVDErrorNotFound);
    EXPECT_EQ(windowServer->copyCoreCursorImages(connection, 45, kept), kVDErrorIllegalArgument);
    EXPECT_EQ(windowServer->copyRegisteredCursorImages(connection + 1, "com.apple.cursor.13", kept),
              kVDErrorInvalidConnection);
    EXPECT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.cursor.13", true, true,
                                                     {{12, 12}, {0, 0}, 0, 0, frames.images}, seed),
              kVDErrorIllegalArgument);
}

TEST_F(X11WindowServerTest, TheThemesOwnFramesRegisteredBackGiveEachNameItsOwnCursorWithEveryFrame) {
    // The desktop's theme from the root window's resources, as a desktop sets it.
    setDesktopResources("Adwaita", 24);
    windowServer->followDesktopCursorSettings();
    ASSERT_EQ(windowServer->desktopCursorSettings().theme, "Adwaita");
    ASSERT_EQ(windowServer->desktopCursorSettings().size, 24);
    const auto adwaita = [](const char* name) {
        std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> images(
            XcursorLibraryLoadImages(name, "Adwaita", 24), XcursorImagesDestroy);
        return images ? images->nimage : 0;
    };
    if (adwaita("hand1") == 0 || adwaita("watch") <= 24)
        GTEST_SKIP() << "the Adwaita cursor theme is not installed (scripts/setup.sh installs it)";

    // A client's hand1 from the desktop's theme, there all along.
    clientWindow = XCreateSimpleWindow(look(), onlooker->rootWindow(), 0, 0, 200, 200, 0, 0, 0);
    std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> own(
        XcursorLibraryLoadImages("hand1", "Adwaita", 24), XcursorImagesDestroy);
    ASSERT_TRUE(own);
    const Cursor clientHand1 = XcursorImagesLoadCursor(look(), own.get());
    XFixesSetCursorName(look(), clientHand1, "hand1");
    XDefineCursor(look(), clientWindow, clientHand1);
    XMapWindow(look(), clientWindow);
    XSync(look(), False);

    // What a baseline capture takes: the copies, registered back as the engine does (at most
    // 24 frames counted, every image passed).
    for (const char* identifier : {"com.apple.cursor.13", "com.apple.coregraphics.Wait"}) {
        cgs::CursorCopy copy;
        ASSERT_EQ(windowServer->copyRegisteredCursorImages(connection, identifier, copy), 0);
        ASSERT_TRUE(copy.images);
        // Decorated meanwhile (the hand), then the baseline back.
        ASSERT_EQ(
            windowServer->registerCursorWithImages(connection, identifier, true, true, badge(24, 24), seed),
            0);
        const cgs::CursorFrames baseline{copy.size, copy.hotSpot,
                                         std::min<std::uint64_t>(copy.frameCount, 24), copy.frameDuration,
                                         *copy.images};
        ASSERT_EQ(windowServer->registerCursorWithImages(connection, identifier, true, true, baseline, seed),
                  0);
    }
    // Adwaita's hand1 is an open hand: it gets its own back, not hand2's pointing hand.
    pointAt(100, 100);
    const auto hand1 = seen();
    EXPECT_EQ(hand1.width, static_cast<int>(own->images[0]->width));
    EXPECT_TRUE(std::equal(hand1.pixels.begin(), hand1.pixels.end(), own->images[0]->pixels)) << "hand1";
    // The busy cursors were never decorated, and keep every frame.
    EXPECT_EQ(windowServer->installedFrameCount("watch"), static_cast<std::size_t>(adwaita("watch")));
    EXPECT_EQ(windowServer->installedFrameCount("wait"), static_cast<std::size_t>(adwaita("wait")));
    EXPECT_EQ(windowServer->installedFrameCount("hand1"), 1u);
    XDeleteProperty(look(), onlooker->rootWindow(), XInternAtom(look(), "RESOURCE_MANAGER", False));
}

TEST_F(X11WindowServerTest,
       AnotherClientInstallingUnderADecoratedNameIsAnsweredAtMostOnceASecondAndSaidOnce) {
    useRecordingHost();
    openClientWindow("xterm");
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.IBeam", true, true,
                                                     badge(20, 30), seed),
              0);
    const auto decorated = seen();
    // Another cursor tool puts its own cursor (a square) under the same name, as the window server
    // does.
    const Pixmap square = XCreatePixmap(look(), onlooker->rootWindow(), 16, 16, 1);
    const GC gc = XCreateGC(look(), square, 0, nullptr);
    XSetForeground(look(), gc, 1);
    XFillRectangle(look(), square, gc, 0, 0, 16, 16);
    XFreeGC(look(), gc);
    XColor black{};
    XColor white{};
    white.red = white.green = white.blue = 0xffff;
    const auto otherToolInstalls = [&] {
        const Cursor own = XCreatePixmapCursor(look(), square, square, &black, &white, 8, 8);
        XFixesSetCursorName(look(), own, "xterm");
        XFixesChangeCursorByName(look(), own, "xterm");
        XSync(look(), False);
    };
    otherToolInstalls();
    EXPECT_TRUE(test::dispatchUntil(*display, [&] { return seen().samePicture(decorated); }))
        << "the decoration is given again at once";

    // Within the second: held back, said once, one re-install waiting for the second's end.
    clock.now += 0.25;
    otherToolInstalls();
    EXPECT_TRUE(test::dispatchUntil(*display, [&] { return !delayed.empty(); }));
    clock.now += 0.25;
    otherToolInstalls();
    display->syncAndCheckErrors();
    display->dispatch();
    EXPECT_FALSE(seen().samePicture(decorated));
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_NEAR(delayed.front().first, 0.75, 1e-9);
    EXPECT_EQ(noticesWith("another client keeps installing its own cursor under \"xterm\""), 1u);

    clock.now += 0.5;
    delayed.front().second();
    EXPECT_TRUE(seen().samePicture(decorated)) << "given again once the second is over";
}

TEST_F(X11WindowServerTest, NamesTheThemeShowsAsAnotherShapeAreLeftAloneAndSaidOnce) {
    setDesktopResources("Adwaita", 24);
    useRecordingHost();
    std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> own(
        XcursorLibraryLoadImages("hand1", "Adwaita", 24), XcursorImagesDestroy);
    if (!own)
        GTEST_SKIP() << "the Adwaita cursor theme is not installed (scripts/setup.sh installs it)";
    // Adwaita's hand1 is an open hand, not the pointing hand of its group.
    clientWindow = XCreateSimpleWindow(look(), onlooker->rootWindow(), 0, 0, 200, 200, 0, 0, 0);
    const Cursor clientHand1 = XcursorImagesLoadCursor(look(), own.get());
    XFixesSetCursorName(look(), clientHand1, "hand1");
    XDefineCursor(look(), clientWindow, clientHand1);
    XMapWindow(look(), clientWindow);
    pointAt(100, 100);
    const auto before = seen();

    for (const double width : {24.0, 26.0})
        ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.cursor.13", true, true,
                                                         badge(width, 24), seed),
                  0);
    EXPECT_TRUE(seen().samePicture(before)) << "hand1 keeps its own cursor";
    EXPECT_EQ(noticesWith("left alone"), 1u);
    EXPECT_EQ(noticesWith("\"hand1\""), 1u);
    XDeleteProperty(look(), onlooker->rootWindow(), XInternAtom(look(), "RESOURCE_MANAGER", False));
}

TEST_F(X11WindowServerTest, ANameTheThemeHandsOnThroughInheritanceIsDecoratedAndGivenBack) {
    // DMZ-White has no "text": Xcursor finds it through "default" and what that inherits, at
    // another size than the theme's 32.
    setDesktopResources("DMZ-White", 32);
    useRecordingHost();
    ASSERT_EQ(windowServer->desktopCursorSettings().theme, "DMZ-White");
    std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> own(
        XcursorLibraryLoadImages("text", "DMZ-White", 32), XcursorImagesDestroy);
    const std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> main(
        XcursorLibraryLoadImages("xterm", "DMZ-White", 32), XcursorImagesDestroy);
    if (!own || !main)
        GTEST_SKIP() << "the DMZ-White cursor theme or a default theme with \"text\" is not installed";
    clientWindow = XCreateSimpleWindow(look(), onlooker->rootWindow(), 0, 0, 200, 200, 0, 0, 0);
    const Cursor clientText = XcursorImagesLoadCursor(look(), own.get());
    XFixesSetCursorName(look(), clientText, "text");
    XDefineCursor(look(), clientWindow, clientText);
    XMapWindow(look(), clientWindow);
    pointAt(100, 100);
    const auto before = seen();

    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.IBeam", true, true,
                                                     badge(20, 30), seed),
              0);
    EXPECT_FALSE(seen().samePicture(before)) << "text wears the decoration";
    EXPECT_EQ(noticesWith("\"text\""), 0u);

    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    EXPECT_TRUE(seen().samePicture(before)) << "text has the theme's own back";
    XDeleteProperty(look(), onlooker->rootWindow(), XInternAtom(look(), "RESOURCE_MANAGER", False));
}

// A client started with its own cursor size (XCURSOR_SIZE=48 beside the desktop's 24) shows
// the decoration at its size, and gets the theme's own back at its size; later runs and the
// keeper know the size from the root window.
TEST_F(X11WindowServerTest, ANameAClientShowsAtAnotherSizeIsDecoratedAndGivenBackAtThatSize) {
    setDesktopResources("Adwaita", 24);
    useRecordingHost();
    const std::unique_ptr<XcursorImages, void (*)(XcursorImages*)> own(
        XcursorLibraryLoadImages("xterm", "Adwaita", 48), XcursorImagesDestroy);
    if (!own || own->images[0]->size != 48)
        GTEST_SKIP() << "the Adwaita cursor theme is not installed (scripts/setup.sh installs it)";
    const auto frames = badge(20, 30);
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.IBeam", true, true,
                                                     frames, seed),
              0);

    clientWindow = XCreateSimpleWindow(look(), onlooker->rootWindow(), 0, 0, 200, 200, 0, 0, 0);
    const Cursor clientText = XcursorImagesLoadCursor(look(), own.get());
    XFixesSetCursorName(look(), clientText, "xterm");
    XDefineCursor(look(), clientWindow, clientText);
    XMapWindow(look(), clientWindow);
    pointAt(100, 100);
    const XcursorImage& image = *own->images[0];
    const test::CursorPicture ownAt48{static_cast<int>(image.width),
                                      static_cast<int>(image.height),
                                      static_cast<int>(image.xhot),
                                      static_cast<int>(image.yhot),
                                      0,
                                      {image.pixels, image.pixels + image.width * image.height}};
    const auto doubled = expectedPicture(frames, 2.0);
    EXPECT_TRUE(test::dispatchUntil(*display, [&] { return seen().samePicture(doubled); }))
        << "the decoration at the client's size";
    EXPECT_EQ(noticesWith("a client shows \"xterm\" at size 48"), 1u);

    // Another run (the keeper is one) knows the size and gives the theme's own back at it.
    windowServer.reset();
    windowServer = std::make_unique<X11WindowServer>(*display);
    connection = windowServer->mainConnectionID();
    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    EXPECT_TRUE(seen().samePicture(ownAt48)) << "the theme's own at the client's size";

    // A change of the desktop's size forgets it.
    setDesktopResources("Adwaita", 32);
    const auto sizesKept = [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(look(), onlooker->rootWindow(),
                           XInternAtom(look(), "_VAVEDOZAVEDAVI_CLIENT_CURSOR_SIZES", False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data);
        if (data)
            XFree(data);
        return type != None;
    };
    EXPECT_TRUE(sizesKept());
    EXPECT_TRUE(test::dispatchUntil(
        *display, [&] { return windowServer->desktopCursorSettings().size == 32 && !sizesKept(); }));
    XDeleteProperty(look(), onlooker->rootWindow(), XInternAtom(look(), "RESOURCE_MANAGER", False));
}

TEST_F(X11WindowServerTest, TheSingleImageCallKeepsAnAnimatedRegistrationWithTheSameFirstFrame) {
    const double ppp = windowServer->pixelsPerPoint();
    const int px = static_cast<int>(16 * ppp);
    cgs::CursorFrames animated{
        {16, 16},
        {8, 8},
        3,
        0.05,
        {solid(px, px, 200, 0, 0), solid(px, px, 0, 200, 0), solid(px, px, 0, 0, 200)}};
    ASSERT_EQ(
        windowServer->registerCursorWithImages(connection, "com.apple.cursor.7", true, true, animated, seed),
        0);
    ASSERT_EQ(windowServer->registerCursorWithImage(connection, "com.apple.cursor.7", true, true,
                                                    animated.images.front(), animated.size, animated.hotSpot,
                                                    seed),
              0);
    cgs::CursorCopy copy;
    ASSERT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.apple.cursor.7", copy), 0);
    EXPECT_EQ(copy.images->size(), 3u);
    EXPECT_EQ(copy.frameCount, 3u);

    // Another first frame replaces it.
    ASSERT_EQ(windowServer->registerCursorWithImage(connection, "com.apple.cursor.7", true, true,
                                                    animated.images.back(), animated.size, animated.hotSpot,
                                                    seed),
              0);
    ASSERT_EQ(windowServer->copyRegisteredCursorImages(connection, "com.apple.cursor.7", copy), 0);
    EXPECT_EQ(copy.images->size(), 1u);
}

TEST_F(X11WindowServerTest, AContentShownBeforeIsInstalledFromWhatTheServerHoldsAndAnimatesFromIt) {
    // Another client's I-beam window under the pointer.
    openClientWindow("xterm");
    const auto english = badge(24, 35);
    const auto russian = badge(20, 30);
    const auto& held = windowServer->serverCursors();
    const auto show = [&](const cgs::CursorFrames& frames) {
        for (const char* identifier : {"com.apple.coregraphics.Arrow", "com.apple.coregraphics.IBeam"})
            ASSERT_EQ(
                windowServer->registerCursorWithImages(connection, identifier, true, true, frames, seed), 0);
        ASSERT_EQ(windowServer->setRegisteredCursor(connection, "com.apple.coregraphics.Arrow", seed), 0);
    };
    show(english);
    const auto englishShown = seen();
    show(russian);
    const std::size_t uploads = held.uploads();
    // Back to the first: the same pixels in new images, under every name of both groups.
    cgs::CursorFrames again = english;
    again.images = {x11cursors::imageFromArgb(english.images[0].width(), english.images[0].height(),
                                              x11cursors::argbPixels(english.images[0]))};
    show(again);
    EXPECT_EQ(held.uploads(), uploads);
    const auto back = seen();
    EXPECT_TRUE(back.samePicture(englishShown));
    EXPECT_TRUE(back.samePicture(expectedPicture(english, 1.0)));
    EXPECT_EQ(seed, static_cast<std::int32_t>(back.serial));
    pointAt(512, 600);
    EXPECT_TRUE(seen().samePicture(englishShown));

    // An animated cursor made from the pictures shows every frame in turn.
    const double ppp = windowServer->pixelsPerPoint();
    const int px = static_cast<int>(16 * ppp);
    const cgs::CursorFrames animated{
        {16, 16},
        {8, 8},
        3,
        0.05,
        {solid(px, px, 200, 0, 0), solid(px, px, 0, 200, 0), solid(px, px, 0, 0, 200)}};
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.IBeam", true, true,
                                                     animated, seed),
              0);
    pointAt(100, 100);
    const auto made = x11cursors::pixelCursorFor(animated, ppp, 1.0);
    ASSERT_TRUE(made);
    std::set<std::size_t> framesSeen;
    for (int look = 0; look < 400 && framesSeen.size() < 3; ++look) {
        const auto picture = seen();
        for (std::size_t frame = 0; frame < 3; ++frame)
            if (picture.pixels == made->frames[frame])
                framesSeen.insert(frame);
        usleep(5000);
    }
    EXPECT_EQ(framesSeen.size(), 3u);
}

// Where the XKB group decides the language, a group switch shows the cursors its layout showed
// the last time, from what the server holds, before any other handler of the connection runs
// (the program's apply comes after); a change that is not a group switch drops every other
// layout's record, and nothing is installed ahead while another service decides.
TEST_F(X11WindowServerTest, AGroupSwitchShowsTheLayoutsLastCursorsBeforeAnyoneElseHearsOfIt) {
    ASSERT_TRUE(server().setKeyboardLayouts("us,ru"));
    bool groupDecides = true;
    windowServer->setSwitchAheadCondition([&] { return groupDecides; });
    openClientWindow("xterm");
    const auto show = [&](const cgs::CursorFrames& frames) {
        for (const char* identifier : {"com.apple.coregraphics.Arrow", "com.apple.coregraphics.IBeam"})
            ASSERT_EQ(
                windowServer->registerCursorWithImages(connection, identifier, true, true, frames, seed), 0);
    };
    // What the screen shows when the handlers after the window server's hear of a switch.
    std::optional<test::CursorPicture> heardWith;
    const auto token = display->addHandler(*display->xkbEventType(), [&](XEvent&) {
        XSync(display->handle(), False);
        heardWith = test::screenCursor(look());
    });
    const auto lockGroup = [&](unsigned group) {
        heardWith.reset();
        XkbLockGroup(look(), XkbUseCoreKbd, group);
        XSync(look(), False);
        display->syncAndCheckErrors();
        display->dispatch();
        EXPECT_TRUE(heardWith) << "group " << group;
        return heardWith.value_or(test::CursorPicture{});
    };
    const auto english = badge(24, 35);
    const auto russian = badge(20, 30);
    lockGroup(0);
    show(english);
    EXPECT_TRUE(seen().samePicture(expectedPicture(english, 1.0)));
    // No record yet for the second layout: its first switch waits for the apply.
    EXPECT_TRUE(lockGroup(1).samePicture(expectedPicture(english, 1.0)));
    show(russian);
    EXPECT_EQ(windowServer->layoutRecordCount(), 2u);
    EXPECT_TRUE(lockGroup(0).samePicture(expectedPicture(english, 1.0)));
    EXPECT_TRUE(lockGroup(1).samePicture(expectedPicture(russian, 1.0)));
    // A keymap loaded anew (GNOME's way to a layout outside the keymap) that puts another
    // layout under the locked group.
    const auto loadKeymap = [&](const std::string& layouts) {
        heardWith.reset();
        EXPECT_TRUE(server().setKeyboardLayouts(layouts));
        display->syncAndCheckErrors();
        display->dispatch();
        EXPECT_TRUE(heardWith) << layouts;
        return heardWith.value_or(test::CursorPicture{});
    };
    EXPECT_TRUE(loadKeymap("ru,us").samePicture(expectedPicture(english, 1.0)));
    EXPECT_TRUE(loadKeymap("us,ru").samePicture(expectedPicture(russian, 1.0)));
    // The apply that follows finds them in place: nothing more goes out.
    const auto uploads = windowServer->serverCursors().uploads();
    show(russian);
    EXPECT_EQ(windowServer->serverCursors().uploads(), uploads);

    // Another style while the second layout shows: the first layout's record may show the old one.
    const auto wider = badge(30, 35);
    show(wider);
    EXPECT_EQ(windowServer->layoutRecordCount(), 1u);
    EXPECT_TRUE(lockGroup(0).samePicture(expectedPicture(wider, 1.0)));
    show(english);
    EXPECT_TRUE(lockGroup(1).samePicture(expectedPicture(wider, 1.0)));

    // Another service decides (an input method inside a group): nothing is kept or installed ahead.
    groupDecides = false;
    show(russian);
    EXPECT_EQ(windowServer->layoutRecordCount(), 0u);
    EXPECT_TRUE(lockGroup(0).samePicture(expectedPicture(russian, 1.0)));

    // A reset forgets every record.
    groupDecides = true;
    show(english);
    EXPECT_TRUE(lockGroup(1).samePicture(expectedPicture(english, 1.0)));
    show(russian);
    ASSERT_EQ(windowServer->unregisterAllCursors(connection), 0);
    EXPECT_EQ(windowServer->layoutRecordCount(), 1u); // the theme's own, noted while resetting
    lockGroup(0);
    EXPECT_FALSE(seen().samePicture(expectedPicture(english, 1.0)));
    display->removeHandler(token);
    ASSERT_TRUE(server().setKeyboardLayouts("us"));
}

// The program may find from a later keyboard state that nothing changed since its last apply,
// and then makes no call after a switch made ahead: on the next turn of the main loop the names
// show its registrations again. An apply that follows keeps the switch.
TEST_F(X11WindowServerTest, ASwitchMadeAheadThatNoCallFollowsIsTakenBackOnTheNextTurn) {
    ASSERT_TRUE(server().setKeyboardLayouts("us,ru"));
    useRecordingHost();
    windowServer->setSwitchAheadCondition([] { return true; });
    openClientWindow("xterm");
    const auto show = [&](const cgs::CursorFrames& frames) {
        for (const char* identifier : {"com.apple.coregraphics.Arrow", "com.apple.coregraphics.IBeam"})
            ASSERT_EQ(
                windowServer->registerCursorWithImages(connection, identifier, true, true, frames, seed), 0);
    };
    const auto lockGroup = [&](unsigned group) {
        XkbLockGroup(look(), XkbUseCoreKbd, group);
        XSync(look(), False);
        display->syncAndCheckErrors();
        display->dispatch();
    };
    const auto nextTurn = [&] {
        for (auto& work : std::exchange(soon, {}))
            work();
    };
    const auto english = badge(24, 35);
    const auto russian = badge(20, 30);
    lockGroup(0);
    show(english);
    lockGroup(1);
    show(russian);
    nextTurn();

    lockGroup(0);
    EXPECT_TRUE(seen().samePicture(expectedPicture(english, 1.0)));
    nextTurn();
    EXPECT_TRUE(seen().samePicture(expectedPicture(russian, 1.0)));

    lockGroup(0);
    show(english);
    nextTurn();
    EXPECT_TRUE(seen().samePicture(expectedPicture(english, 1.0)));
    ASSERT_TRUE(server().setKeyboardLayouts("us"));
}

TEST_F(X11WindowServerTest, TheSeedIsKnownWithoutAskingUntilSomethingChangesAndSeesOtherClientsChanges) {
    ASSERT_EQ(windowServer->registerCursorWithImages(connection, "com.apple.coregraphics.Arrow", true, true,
                                                     badge(24, 35), seed),
              0);
    ASSERT_EQ(windowServer->setRegisteredCursor(connection, "com.apple.coregraphics.Arrow", seed), 0);
    const auto shown = seen();
    ASSERT_EQ(windowServer->currentCursorSeed(), static_cast<std::int32_t>(shown.serial));

    // Made current again, nothing changes; then neither the seed nor the fingerprint's pixels
    // cost a request.
    ASSERT_EQ(windowServer->setRegisteredCursor(connection, "com.apple.coregraphics.Arrow", seed), 0);
    EXPECT_EQ(seed, static_cast<std::int32_t>(shown.serial));
    const unsigned long before = NextRequest(display->handle());
    EXPECT_EQ(windowServer->currentCursorSeed(), static_cast<std::int32_t>(shown.serial));
    cgs::GlobalCursorData data;
    ASSERT_EQ(windowServer->globalCursorData(connection, data), 0);
    EXPECT_EQ(data.bytes, premultipliedRgbaOf(shown));
    EXPECT_EQ(NextRequest(display->handle()), before);

    // Another client's window with a cursor of its own comes under the pointer: the cursor
    // notify event tells, and the pixels are read again.
    openClientWindow("xterm");
    const auto other = seen();
    ASSERT_NE(other.serial, shown.serial);
    std::int32_t now = windowServer->currentCursorSeed();
    for (int wait = 0; wait < 200 && now != static_cast<std::int32_t>(other.serial); ++wait) {
        usleep(10000);
        now = windowServer->currentCursorSeed();
    }
    EXPECT_EQ(now, static_cast<std::int32_t>(other.serial));
    ASSERT_EQ(windowServer->globalCursorData(connection, data), 0);
    EXPECT_EQ(data.bytes, premultipliedRgbaOf(other));
}

TEST_F(X11WindowServerTest, ContentsNoNameShowsAreFreedBeyondTheBoundOldestFirstAndShownOnesKept) {
    // Three 10x10 single-frame contents fit the bound (400 bytes each), a fourth does not; the
    // one shown is 5x5 (100 bytes), too small to raise the bound.
    constexpr std::size_t kSets = x11cursors::X11ServerCursors::kShownSetsKept;
    static_assert(kSets * 100 < 1200);
    x11cursors::X11ServerCursors held(*display, 1200);
    const auto content = [](std::uint32_t colour) {
        PixelCursor pixels;
        pixels.width = colour == 1 ? 5 : 10;
        pixels.height = pixels.width;
        pixels.frames = {
            std::vector<std::uint32_t>(static_cast<std::size_t>(pixels.width * pixels.height), colour)};
        return pixels;
    };
    const auto make = [&](std::uint32_t colour) {
        const auto pixels = content(colour);
        const Cursor cursor = held.create(&pixels, colour);
        EXPECT_NE(cursor, None);
        XFreeCursor(display->handle(), cursor);
    };
    auto shown = [&] {
        make(1);
        return held.use(1);
    }();
    for (std::uint32_t colour = 2; colour <= 5; ++colour)
        make(colour);
    // 1 is shown; of 2..5, 2 went first.
    EXPECT_EQ(held.heldContents(), 4u);
    EXPECT_EQ(held.heldBytes(), 100u + 1200u);
    const std::size_t uploads = held.uploads();
    make(1);
    make(5);
    EXPECT_EQ(held.uploads(), uploads);
    make(2);
    EXPECT_EQ(held.uploads(), uploads + 1);
    // No longer shown: it joins the others, and the bound holds again (4 goes: 5, 2 and 1 stay).
    shown.reset();
    EXPECT_EQ(held.heldBytes(), 900u);
    // What is kept scales with what is shown: with two contents shown (800 bytes), kSets times
    // that of the others stay.
    const auto makeShown = [&](std::uint32_t colour) {
        make(colour);
        return held.use(colour);
    };
    const auto first = makeShown(10);
    const auto second = makeShown(11);
    for (std::uint32_t colour = 12; colour < 12 + 2 * kSets + 4; ++colour)
        make(colour);
    EXPECT_EQ(held.heldBytes(), 800u + kSets * 800u);
    display->syncAndCheckErrors();
    EXPECT_FALSE(display->recordedError());
}

// Run by the test below in a child process whose Xcursor finds no theme, so that the cursor
// font's glyph is what the server shows; the root window keeps it after the child ends.
TEST(X11CoreCursorHelper, ShowsACoreFontCursorOnTheRootWindow) {
    const char* name = std::getenv("VD_CORE_CURSOR_DISPLAY");
    const char* shape = std::getenv("VD_CORE_CURSOR_SHAPE");
    if (!name || !shape)
        GTEST_SKIP() << "only run by CoreFontGlyphsAreDrawnAsTheServerDrawsThem";
    auto helper = X11Display::open(name);
    ASSERT_TRUE(helper);
    const Cursor cursor = XCreateFontCursor(helper->handle(), static_cast<unsigned>(std::atoi(shape)));
    XDefineCursor(helper->handle(), helper->rootWindow(), cursor);
    XSync(helper->handle(), False);
}

// Runs this test program's helper above for `shape`; true when it passed.
bool showCoreCursorInChild(const std::string& displayName, unsigned shape) {
    std::vector<std::string> environment{"XCURSOR_PATH=/nonexistent-vd-cursors",
                                         "VD_CORE_CURSOR_DISPLAY=" + displayName,
                                         "VD_CORE_CURSOR_SHAPE=" + std::to_string(shape)};
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "XCURSOR_", 8) != 0 && std::strncmp(*variable, "GTEST_", 6) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=X11CoreCursorHelper.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(X11WindowServerTest, CoreFontGlyphsAreDrawnAsTheServerDrawsThem) {
    x11cursors::X11CursorTheme theme(display->handle());
    for (const unsigned shape : {XC_left_ptr, XC_xterm, XC_hand2, XC_watch, XC_sb_h_double_arrow}) {
        ASSERT_TRUE(showCoreCursorInChild(server().displayName(), shape)) << shape;
        // A connection that was open while the child went may no longer read the cursor the
        // child left: look through a new one.
        const auto fresh = X11Display::open(server().displayName());
        ASSERT_TRUE(fresh);
        const auto shown = test::screenCursor(fresh->handle());
        ASSERT_TRUE(shown) << shape;
        const auto drawn = theme.glyph(static_cast<int>(shape));
        ASSERT_TRUE(drawn) << shape;
        EXPECT_TRUE(shown->samePicture(
            {drawn->width, drawn->height, drawn->xHot, drawn->yHot, 0, drawn->frames.front()}))
            << "shape " << shape << ": server " << shown->width << "x" << shown->height << " hot "
            << shown->xHot << "," << shown->yHot << ", drawn " << drawn->width << "x" << drawn->height
            << " hot " << drawn->xHot << "," << drawn->yHot;
    }
    EXPECT_FALSE(theme.glyph(-2));
}

// --- A server that goes away -----------------------------------------------------------------

TEST(X11WindowServerLossTest, EveryCallFailsWithoutCrashingOnceTheServerIsGone) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string problem;
    auto server = test::XvfbServer::start(problem);
    if (!server)
        GTEST_SKIP() << "no virtual X server: " << problem;
    auto display = X11Display::open(server->displayName());
    ASSERT_TRUE(display);
    X11WindowServer windowServer(*display);
    const auto connection = windowServer.mainConnectionID();
    std::int32_t seed = 0;
    const cgs::CursorFrames frames{{8, 8}, {1, 1}, 1, 0, {solid(8, 8, 255, 0, 0)}};
    ASSERT_EQ(windowServer.registerCursorWithImages(connection, "com.apple.coregraphics.Arrow", true, true,
                                                    frames, seed),
              0);
    const std::int32_t lastSeed = windowServer.currentCursorSeed();

    server.reset();
    // Before the loss is noticed: the calls run into the broken connection.
    EXPECT_NE(windowServer.setRegisteredCursor(connection, "com.apple.coregraphics.Arrow", seed), 0);
    windowServer.registerCursorWithImages(connection, "com.apple.coregraphics.Arrow", true, true, frames,
                                          seed);
    display->dispatch();
    ASSERT_TRUE(display->isLost());

    EXPECT_EQ(windowServer.mainConnectionID(), 0);
    // A seed that cannot be read is no change: not 0, the last one read.
    EXPECT_EQ(windowServer.currentCursorSeed(), lastSeed);
    EXPECT_EQ(windowServer.registerCursorWithImages(connection, "com.apple.coregraphics.Arrow", true, true,
                                                    frames, seed),
              kVDErrorNoWindowServer);
    EXPECT_EQ(windowServer.unregisterAllCursors(connection), kVDErrorNoWindowServer);
    EXPECT_EQ(windowServer.setCoreCursor(connection, 0), kVDErrorNoWindowServer);
    EXPECT_EQ(windowServer.hideCursor(connection), kVDErrorNoWindowServer);
    EXPECT_EQ(windowServer.setCursorScale(connection, 2.0f), kVDErrorNoWindowServer);
    cgs::CursorCopy copy;
    EXPECT_EQ(windowServer.copyRegisteredCursorImages(connection, "com.apple.coregraphics.Arrow", copy),
              kVDErrorNoWindowServer);
    std::int32_t byteCount = 0;
    EXPECT_EQ(windowServer.globalCursorDataSize(connection, byteCount), kVDErrorNoWindowServer);
    Point hotSpot;
    EXPECT_FALSE(
        windowServer.createRegisteredCursorImage(connection, "com.apple.coregraphics.Arrow", hotSpot));
}

} // namespace
} // namespace vd
