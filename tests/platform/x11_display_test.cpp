/*
 * Runs X11Display against a virtual X server. It checks that the display opens only from a usable
 * DISPLAY, that protocol errors are kept for the caller instead of ending the process, that
 * handlers for one event type run in the order they were added even when one removes another, and
 * that a vanished server is reported once. Most tests use two connections: the one under test, and
 * a "user" connection whose X11InputDriver acts as another client. A driver sync, then a read on
 * the tested connection, then dispatch makes sure that events sent before that round trip have
 * been handled.
 */
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"
#include "platform/x11/x11_input_events.h"
#include "platform/x11/x11_input_sources.h"
#include "platform/sim/sim_services.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vd {
namespace {

class X11DisplayTest : public test::XvfbTest {};

TEST_F(X11DisplayTest, OpensTheDisplayNamedByTheEnvironment) {
    sim::SimProcess process;
    EXPECT_FALSE(X11Display::openFromEnvironment(process)); // no DISPLAY
    // A DISPLAY that is set but empty is refused just like one that is absent.
    process.environment_["DISPLAY"] = "";
    EXPECT_FALSE(X11Display::openFromEnvironment(process));
    process.environment_["DISPLAY"] = server().displayName();
    const auto display = X11Display::openFromEnvironment(process);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->name(), server().displayName());
    EXPECT_GE(display->fd(), 0);
    EXPECT_TRUE(display->xkbEventType());
    // A direct open with an empty name fails as well; it does not fall back to any default
    // display.
    EXPECT_FALSE(X11Display::open(""));
}

TEST_F(X11DisplayTest, ProtocolErrorsAreRecordedNotFatal) {
    auto display = X11Display::open(server().displayName());
    ASSERT_TRUE(display);
    X11InputDriver driver(*display);
    // The request fails, and the error is kept on the display to be looked at instead of aborting
    // the process.
    EXPECT_FALSE(driver.deleteProperty(0x7ffffff0, "VD_NOTHING")); // no such window
    const auto error = display->recordedError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, 3);    // BadWindow
    EXPECT_EQ(error->requestCode, 19); // DeleteProperty
    // Without clearing, the earlier BadWindow would still be returned by the check below and hide
    // whether the next call is clean.
    display->clearRecordedError();
    EXPECT_TRUE(driver.deleteRootProperty("VD_NOTHING")); // deleting an absent property is fine
    EXPECT_FALSE(display->recordedError());
    EXPECT_FALSE(display->isLost());
}

TEST_F(X11DisplayTest, HandlersRunInOrderAndMayRemoveEachOther) {
    if (!test::XvfbServer::isInstalled("setxkbmap"))
        GTEST_SKIP() << "setxkbmap is not installed";
    ASSERT_TRUE(server().setKeyboardLayouts("us,ru"));
    auto display = X11Display::open(server().displayName());
    auto user = X11Display::open(server().displayName());
    ASSERT_TRUE(display && user);
    // Group 0 is locked and the queue is drained before the handlers are added, so they only see
    // the event from the switch to group 1.
    X11InputSources sources(*display); // selects the keyboard state events
    X11InputDriver driver(*user);
    ASSERT_TRUE(driver.lockKeyboardGroup(0));
    driver.sync();
    sources.readCurrentGroup();
    display->dispatch();

    std::vector<int> calls;
    X11Display::HandlerToken second = 0;
    // This handler was added first, so it runs first and removes the second one during the same
    // dispatch; the second therefore never runs for that event.
    display->addHandler(*display->xkbEventType(), [&](XEvent&) {
        calls.push_back(1);
        display->removeHandler(second);
    });
    // The token is assigned after the first lambda captured it by reference, so that lambda reads
    // the real token when it runs.
    second = display->addHandler(*display->xkbEventType(), [&](XEvent&) { calls.push_back(2); });
    int notified = 0;
    sources.setSelectionChangedObserver([&] { ++notified; });

    ASSERT_TRUE(driver.lockKeyboardGroup(1));
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return !calls.empty(); }));
    EXPECT_EQ(calls.front(), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 2), 0);
    // Puts group 0 back and drains, because the server keeps its keyboard group from one test to
    // the next.
    ASSERT_TRUE(driver.lockKeyboardGroup(0));
    driver.sync();
    sources.readCurrentGroup();
    display->dispatch();
}

// The server goes away while objects still use the connection: the process goes on, the
// connection reports the loss once, and every call fails quietly.
TEST(X11DisplayLossTest, AVanishedServerIsReportedOnceAndCallsFailQuietly) {
    std::string problem;
    // This test starts its own server instead of using the fixture's, because it stops that
    // server.
    auto server = test::XvfbServer::start(problem);
    if (!server)
        GTEST_SKIP() << "no virtual X server: " << problem;
    auto display = X11Display::open(server->displayName());
    ASSERT_TRUE(display);
    X11InputSources sources(*display);
    test::ManualClock clock;
    X11InputEvents events(*display, clock.function());
    const auto list = sources.createInputSourceList({}, false);
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    int losses = 0;
    // The handler is set before the server stops, so that the loss is counted.
    display->setLostHandler([&] { ++losses; });

    server.reset(); // stops the server
    // The loss is only noticed while dispatching, which calls the lost handler.
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return losses > 0; }));
    EXPECT_TRUE(display->isLost());
    // After the loss, each call gives its empty or failed result: no source, no list,
    // kStatusUnavailable, the origin, no screen frames, false, and the largest double as the idle
    // time.
    EXPECT_EQ(sources.copyCurrentKeyboardInputSource(), nullptr);
    EXPECT_FALSE(sources.createInputSourceList({}, false));
    EXPECT_EQ(sources.selectInputSource(list->front()), X11InputSources::kStatusUnavailable);
    EXPECT_EQ(events.mouseLocation(), (Point{0, 0}));
    EXPECT_TRUE(events.screenFrames().empty());
    EXPECT_FALSE(events.postMouseMoved({1, 1}));
    EXPECT_EQ(events.secondsSinceLastEvent(InputEventType::KeyDown), std::numeric_limits<double>::max());
    // A further dispatch after the loss does not report it again, so the count stays at 1.
    display->dispatch();
    EXPECT_EQ(losses, 1);
}

} // namespace
} // namespace vd
