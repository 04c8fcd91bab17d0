#include "platform/x11/x11_input_driver.h"
#include "platform/x11/x11_input_events.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <limits>

namespace vd {
namespace {

constexpr double kNoHistory = std::numeric_limits<double>::max();

class X11InputEventsTest : public test::XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        display = X11Display::open(server().displayName());
        user = X11Display::open(server().displayName());
        ASSERT_TRUE(display && user);
        driver = std::make_unique<X11InputDriver>(*user);
        if (!driver->hasXTest())
            GTEST_SKIP() << "the X server has no XTest extension";
        events = std::make_unique<X11InputEvents>(*display, clock.function());
        ASSERT_TRUE(events->isTrackingKeys());
    }

    // Sends a key event as a keyboard would and waits until this connection has handled it.
    void key(const char* keysymName, bool isPress) {
        const auto code = driver->keycode(keysymName);
        ASSERT_TRUE(code) << keysymName;
        ASSERT_TRUE(driver->pressKey(*code, isPress));
        driver->sync();
        // The raw event was sent before the reply to this query, so it is queued by now.
        events->mouseLocation();
        display->dispatch();
    }

    double keyDown() const { return events->secondsSinceLastEvent(InputEventType::KeyDown); }
    double flagsChanged() const { return events->secondsSinceLastEvent(InputEventType::FlagsChanged); }

    test::ManualClock clock;
    std::unique_ptr<X11Display> display;
    std::unique_ptr<X11Display> user;
    std::unique_ptr<X11InputDriver> driver;
    std::unique_ptr<X11InputEvents> events;
};

TEST_F(X11InputEventsTest, KeyIdlenessGrowsAndResetsOnKeyPresses) {
    EXPECT_EQ(keyDown(), kNoHistory);
    EXPECT_EQ(flagsChanged(), kNoHistory);

    clock.now = 100.0;
    key("a", true);
    EXPECT_EQ(keyDown(), 0.0);
    EXPECT_EQ(flagsChanged(), kNoHistory); // a letter is not a modifier
    key("a", false);
    clock.now = 107.5;
    EXPECT_EQ(keyDown(), 7.5); // a release is not a key down

    key("b", true);
    key("b", false);
    EXPECT_EQ(keyDown(), 0.0);
    clock.now = 110.0;
    EXPECT_EQ(keyDown(), 2.5);
}

TEST_F(X11InputEventsTest, ModifierKeysCountAsModifierChangesOnPressAndRelease) {
    clock.now = 200.0;
    key("a", true);
    key("a", false);
    clock.now = 205.0;
    key("Shift_L", true);
    EXPECT_EQ(flagsChanged(), 0.0);
    EXPECT_EQ(keyDown(), 5.0); // a modifier alone is not a key down
    clock.now = 206.0;
    key("Shift_L", false);
    clock.now = 209.0;
    EXPECT_EQ(flagsChanged(), 3.0);
    EXPECT_EQ(keyDown(), 9.0);
}

TEST_F(X11InputEventsTest, AKeymapChangeIsFollowed) {
    if (!test::XvfbServer::isInstalled("setxkbmap"))
        GTEST_SKIP() << "setxkbmap is not installed";
    const auto caps = driver->keycode("Caps_Lock");
    ASSERT_TRUE(caps);
    const auto press = [&](bool isPress) {
        ASSERT_TRUE(driver->pressKey(*caps, isPress));
        driver->sync();
        events->mouseLocation();
        display->dispatch();
    };
    const auto setOptions = [&](const char* option) {
        return test::XvfbServer::run("setxkbmap", {"-display", server().displayName(), "-layout", "us",
                                                   "-variant", "", "-option", "", "-option", option}) == 0;
    };

    clock.now = 300.0;
    press(true);
    press(false);
    EXPECT_EQ(flagsChanged(), 0.0);
    EXPECT_EQ(keyDown(), kNoHistory);
    // The same key without its Caps Lock meaning is no longer a modifier.
    ASSERT_TRUE(setOptions("caps:none"));
    clock.now = 301.0;
    press(true);
    press(false);
    EXPECT_EQ(keyDown(), 0.0);
    EXPECT_EQ(flagsChanged(), 1.0);
    ASSERT_TRUE(setOptions(""));
}

TEST_F(X11InputEventsTest, TheClockNeverMakesIdlenessNegative) {
    clock.now = 50.0;
    events->recordRawKey(38, true);
    clock.now = 49.0;
    EXPECT_EQ(keyDown(), 0.0);
}

TEST_F(X11InputEventsTest, PointerAndScreenUseUpwardCoordinates) {
    const auto frames = events->screenFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Rect{0, 0, 1024, 768}));

    ASSERT_TRUE(driver->movePointer({100, 200}));
    driver->sync();
    EXPECT_EQ(events->mouseLocation(), (Point{100, 568}));

    // A synthetic move takes top-left coordinates; at the present position nothing moves.
    const Point here = events->mouseLocation();
    ASSERT_TRUE(events->postMouseMoved({here.x, frames[0].height() - here.y}));
    events->mouseLocation(); // a round trip: the move has been handled
    EXPECT_EQ(driver->pointer(), (Point{100, 200}));
    // The user moves on between the answer and the move in place: the pointer stays where
    // the user put it.
    const Point reported = events->mouseLocation();
    ASSERT_TRUE(driver->movePointer({500, 300}));
    driver->sync();
    ASSERT_TRUE(events->postMouseMoved({reported.x, frames[0].height() - reported.y}));
    events->mouseLocation();
    EXPECT_EQ(driver->pointer(), (Point{500, 300}));

    ASSERT_TRUE(events->postMouseMoved({300.4, 400.6}));
    events->mouseLocation();
    EXPECT_EQ(driver->pointer(), (Point{300, 401}));
    EXPECT_FALSE(events->postMouseMoved({std::numeric_limits<double>::quiet_NaN(), 1}));

    // The screen's size is asked once and then followed: a resized screen (RandR) tells every
    // client that listens to the root window's structure.
    XEvent resized{};
    resized.xconfigure.type = ConfigureNotify;
    resized.xconfigure.event = user->rootWindow();
    resized.xconfigure.window = user->rootWindow();
    resized.xconfigure.width = 800;
    resized.xconfigure.height = 600;
    ASSERT_TRUE(XSendEvent(user->handle(), user->rootWindow(), False, StructureNotifyMask, &resized));
    driver->sync();
    events->mouseLocation(); // a round trip: the event is queued by now
    display->dispatch();
    EXPECT_EQ(events->screenFrames(), (std::vector<Rect>{Rect{0, 0, 800, 600}}));
    EXPECT_EQ(events->mouseLocation(), (Point{300, 199}));
}

} // namespace
} // namespace vd
