/*
 * Tests the tray app's return to a saved primary keyboard layout. After a switch away from the
 * primary, the app schedules a timer for the configured delay. The timer is postponed while the
 * keyboard was used too recently. On firing, the timer selects the primary and then waits for that
 * selection to be seen. Each test moves the simulated clock and input sources, then checks the
 * result through log lines and, via Peek, the app's pending target, timer and window fields.
 */
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vd::test {
namespace {

using Level = AppLog::Level;

class AutoReturnTest : public TrayAppTest {
  protected:
    AutoReturnTest() {
        // No cursor work: these tests are about the keyboard.
        server.omitAll();
        // Every test starts from primary xkb:us with a 5-second delay unless it rewrites the
        // defaults before launch.
        setPrimary("xkb:us", 5);
    }
    // Counts log lines by prefix, so each firing of the return adds exactly one.
    std::size_t fired() const { return count("Primary layout auto-return fired"); }
    std::vector<std::string> scheduled() const {
        return linesStartingWith("Primary layout auto-return scheduled");
    }
    // The idle times on these sim events are fixed numbers set by the test; they do not grow as
    // the clock advances.
    sim::SimInputEvents& keyboard() { return platform.inputEvents(); }
};

TEST_F(AutoReturnTest, ReturnsToThePrimaryLayoutAfterTheDelay) {
    launch();
    EXPECT_TRUE(
        log.contains(Level::Debug, "Primary layout auto-return not needed: already on primary source"));
    clock().advance(1.0);
    log.clear();

    switchWithNotification("xkb:ru");
    // The sim's default idle time of 1e9 s already exceeds the 5 s delay, so the wait is the whole
    // delay.
    EXPECT_EQ(scheduled(),
              (std::vector<std::string>{"Primary layout auto-return scheduled "
                                        "trigger=input-source-notification delay=5s wait=5.00s "
                                        "keyboardIdle=1000000000.00s target=xkb:us current=xkb:ru"}));
    // 4.99 plus the next 0.01 reaches exactly the 5-second delay, one step short of and then at
    // the firing time.
    clock().advance(4.99);
    EXPECT_EQ(fired(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(platform.inputSources().selectedIDs, (std::vector<std::string>{"xkb:us"}));
    EXPECT_EQ(linesStartingWith("Primary layout auto-return fired"),
              (std::vector<std::string>{
                  "Primary layout auto-return fired target=xkb:us from=xkb:ru selected=true"}));
    // The change notification of the selection found the pending target.
    EXPECT_TRUE(log.contains(Level::Info, "Primary layout auto-return observed target source: xkb:us"));
    // Firing plus the observed selection leaves no pending target, no timer and no window start.
    EXPECT_FALSE(Peek::pendingTarget(*app));
    EXPECT_FALSE(Peek::returnTimer(*app));
    EXPECT_FALSE(Peek::windowStartedAt(*app));
    EXPECT_EQ(platform.statusBar().items[0]->title(), "BPF [En]");

    // A later quiet period brings no second firing, and no "confirmed" line appears because a
    // change notification already saw the target.
    clock().advance(10);
    EXPECT_EQ(fired(), 1u);
    EXPECT_EQ(count("Primary layout auto-return confirmed"), 0u);
}

TEST_F(AutoReturnTest, TypingPostponesFromTheLastKeyWhileTheWindowKeepsItsStart) {
    launch();
    keyboard().secondsSinceKeyDown = 0;
    switchWithNotification("xkb:ru"); // t=0
    EXPECT_EQ(scheduled().back(),
              "Primary layout auto-return scheduled trigger=input-source-notification delay=5s "
              "wait=5.00s keyboardIdle=0.00s target=xkb:us current=xkb:ru");
    const double windowStart = *Peek::windowStartedAt(*app);

    // At t=5 the timer fires and reads keyboard idle as min(2, 1.5) = 1.5 s, which is below the 5
    // s delay.
    clock().advance(4.9);
    keyboard().secondsSinceKeyDown = 2;        // a key at t=3
    keyboard().secondsSinceFlagsChanged = 1.5; // and a modifier at t=3.5
    clock().advance(0.1);
    EXPECT_EQ(fired(), 0u);
    EXPECT_TRUE(
        log.contains(Level::Info, "Primary layout auto-return postponed: keyboard idle delay not satisfied"));
    // The new wait is delay minus idle, 5 - 1.5 = 3.5 s, so the next check lands at t=8.5.
    EXPECT_EQ(scheduled().back(),
              "Primary layout auto-return scheduled trigger=primary-layout-idle-wait delay=5s "
              "wait=3.50s keyboardIdle=1.50s target=xkb:us current=xkb:ru");
    // Postponing keeps the original window start; only a switch to another source restarts it.
    EXPECT_EQ(*Peek::windowStartedAt(*app), windowStart);

    // Idle since t=3.5 (the sim's idle times are moved by the test): the return fires at 8.5.
    keyboard().secondsSinceKeyDown = 10;
    keyboard().secondsSinceFlagsChanged = 5;
    // 3.49 s is still short of the 3.5 s wait, and the next 0.01 s reaches it while the idle value
    // of 5 meets the delay.
    clock().advance(3.49);
    EXPECT_EQ(fired(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(fired(), 1u);
}

TEST_F(AutoReturnTest, ShortestWaitIsFiftyMilliseconds) {
    launch();
    switchWithNotification("xkb:ru"); // t=0
    clock().advance(4.99);
    // Idle 4.99 against delay 5 leaves 0.01 s, which the scheduled line shows raised to 0.05 s.
    keyboard().secondsSinceKeyDown = 4.99; // the last key at t=0.01
    clock().advance(0.01);
    EXPECT_EQ(scheduled().back(),
              "Primary layout auto-return scheduled trigger=primary-layout-idle-wait delay=5s "
              "wait=0.05s keyboardIdle=4.99s target=xkb:us current=xkb:ru");
    // At the next check 5.04 s of idle meets the 5 s delay, so the return fires.
    keyboard().secondsSinceKeyDown = 5.04;
    clock().advance(0.05);
    EXPECT_EQ(fired(), 1u);
}

TEST_F(AutoReturnTest, AnotherNonPrimarySourceRestartsTheWindow) {
    launch();
    switchWithNotification("xkb:ru"); // t=0
    clock().advance(2.0);
    // The window now starts at t=2 and belongs to xkb:de, so the return fires at t=7 naming xkb:de
    // as the source left.
    switchWithNotification("xkb:de"); // t=2
    EXPECT_EQ(Peek::windowSourceID(*app), "xkb:de");
    EXPECT_DOUBLE_EQ(*Peek::windowStartedAt(*app), clock().now());
    clock().advance(4.99);
    EXPECT_EQ(fired(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(linesStartingWith("Primary layout auto-return fired")[0],
              "Primary layout auto-return fired target=xkb:us from=xkb:de selected=true");
}

TEST_F(AutoReturnTest, SwitchingBackByHandCancels) {
    launch();
    switchWithNotification("xkb:ru");
    clock().advance(2.0);
    log.clear();
    // Returning to the primary by hand removes the timer and the window, so nothing fires
    // afterwards.
    switchWithNotification("xkb:us");
    EXPECT_TRUE(
        log.contains(Level::Debug, "Primary layout auto-return not needed: already on primary source"));
    EXPECT_FALSE(Peek::returnTimer(*app));
    EXPECT_FALSE(Peek::windowStartedAt(*app));
    clock().advance(10);
    EXPECT_EQ(fired(), 0u);
}

TEST_F(AutoReturnTest, SettingsChangedWhileTheTimerRuns) {
    struct Case {
        const char* name;
        std::optional<std::string> primary;
        std::int64_t delay;
        const char* line;
    };
    for (const Case& c :
         {Case{"delay set to 0", "xkb:us", 0, "Primary layout auto-return cancelled: timer disabled"},
          Case{"another primary", "xkb:de", 5, "Primary layout auto-return cancelled: primary changed"},
          Case{"primary cleared", std::nullopt, 5,
               "Primary layout auto-return cancelled: primary changed"}}) {
        SCOPED_TRACE(c.name);
        // Each case destroys the previous app and quietly resets the selection to xkb:us, so the
        // cases do not share state.
        app.reset();
        platform.inputSources().switchTo("xkb:us", false);
        setPrimary("xkb:us", 5);
        launch();
        switchWithNotification("xkb:ru");
        clock().advance(1.0);
        // Changed behind the feature's back (no scheduling of its own).
        auto& values = platform.userDefaults().values;
        // Writing the defaults directly schedules nothing, so only the check made when the timer
        // fires can notice the change.
        if (c.primary)
            values[CursorPreferences::kPrimaryInputSourceIDKey] = plist::Value(*c.primary);
        else
            values.erase(CursorPreferences::kPrimaryInputSourceIDKey);
        values[CursorPreferences::kPrimaryInputSourceReturnDelayKey] = plist::Value(c.delay);
        log.clear();
        // Emptying the selection record lets the check below prove that no selection happened when
        // the timer fired.
        platform.inputSources().selectedIDs.clear();
        // 1 s plus 4 s reaches the 5-second delay, when the timer fires and rereads the settings.
        clock().advance(4.0);
        EXPECT_TRUE(log.contains(Level::Info, c.line));
        EXPECT_TRUE(platform.inputSources().selectedIDs.empty());
        EXPECT_FALSE(Peek::windowStartedAt(*app));
        EXPECT_EQ(fired(), 0u);
    }
}

TEST_F(AutoReturnTest, SavedPrimaryThatNoLongerExistsIsNeverSelectedAndStaysSaved) {
    // xkb:fr is not among the fixture's four layouts.
    setPrimary("xkb:fr", 5);
    launch();
    switchWithNotification("xkb:ru");
    switchWithNotification("xkb:de");
    // There are three skip lines: one from launch and one from each switch.
    EXPECT_EQ(linesStartingWith("Primary layout auto-return skipped: saved source unavailable xkb:fr").size(),
              3u);
    EXPECT_TRUE(
        log.contains(Level::Warn, "Primary layout auto-return skipped: saved source unavailable xkb:fr"));
    clock().advance(20);
    EXPECT_TRUE(platform.inputSources().selectedIDs.empty());
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:fr");
}

TEST_F(AutoReturnTest, DelayOutOfRangeIsClampedOrOff) {
    platform.userDefaults().values[CursorPreferences::kPrimaryInputSourceReturnDelayKey] =
        plist::Value(std::int64_t{1'000'000'000'000});
    launch();
    switchWithNotification("xkb:ru");
    EXPECT_EQ(scheduled().back(), "Primary layout auto-return scheduled trigger=input-source-notification "
                                  "delay=86400s wait=86400.00s keyboardIdle=1000000000.00s target=xkb:us "
                                  "current=xkb:ru");

    // A negative delay turns the feature off: the switch schedules nothing and leaves no window.
    platform.userDefaults().values[CursorPreferences::kPrimaryInputSourceReturnDelayKey] = plist::Value(-5);
    log.clear();
    switchWithNotification("xkb:de");
    EXPECT_TRUE(scheduled().empty());
    EXPECT_FALSE(Peek::returnTimer(*app));
    EXPECT_FALSE(Peek::windowStartedAt(*app));
}

TEST_F(AutoReturnTest, FailedSelectionClearsThePendingTargetAndSchedulesNothing) {
    // A nonzero status makes the selection fail; the fired line reports selected=false.
    platform.inputSources().selectStatus = -50;
    launch();
    switchWithNotification("xkb:ru");
    clock().advance(5.0);
    EXPECT_EQ(linesStartingWith("Primary layout auto-return fired"),
              (std::vector<std::string>{
                  "Primary layout auto-return fired target=xkb:us from=xkb:ru selected=false"}));
    EXPECT_FALSE(Peek::pendingTarget(*app));
    EXPECT_FALSE(Peek::returnTimer(*app));
    log.clear();
    // After the failure no new wait is scheduled, even over 20 s.
    clock().advance(20);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(AutoReturnTest, SelectionNotSeenWithinSixTenthsOfASecondRestartsWaiting) {
    // Selection then reports success, but the current source stays xkb:ru.
    platform.inputSources().selectTakesEffect = false;
    launch();
    switchWithNotification("xkb:ru");
    clock().advance(5.0);
    EXPECT_EQ(Peek::pendingTarget(*app), "xkb:us");
    log.clear();
    // Polls every 0.25 s see no source change, so the target survives and nothing is applied.
    clock().advance(0.59); // polls keep the target: the source did not change
    EXPECT_EQ(Peek::pendingTarget(*app), "xkb:us");
    EXPECT_EQ(count("Apply requested"), 0u);
    // At 0.6 s after the selection the app gives up, warns, clears the target and starts a fresh
    // wait.
    clock().advance(0.01);
    EXPECT_TRUE(log.contains(
        Level::Warn, "Primary layout auto-return not observed after selection target=xkb:us actual=xkb:ru"));
    EXPECT_FALSE(Peek::pendingTarget(*app));
    EXPECT_EQ(scheduled(),
              (std::vector<std::string>{"Primary layout auto-return scheduled "
                                        "trigger=auto-return-not-observed delay=5s wait=5.00s "
                                        "keyboardIdle=1000000000.00s target=xkb:us current=xkb:ru"}));
}

TEST_F(AutoReturnTest, ConfirmationRefreshesWhenNoNotificationCame) {
    // Without launch there is no observer or poll, so only the confirmation's own refresh can see
    // the selection.
    makeApp(); // not launched: no poll would see the switch first
    Peek::pendingTarget(*app) = "xkb:us";
    app->confirmAutoReturnSelection("xkb:us");
    clock().advance(0.59);
    EXPECT_EQ(count("Primary layout auto-return confirmed"), 0u);
    clock().advance(0.01);
    // The confirmation line comes first, and its refresh then observes the target and applies with
    // trigger auto-return-confirmation.
    const long confirmed = indexOf("Primary layout auto-return confirmed without notification target=xkb:us");
    const long observed = indexOf("Primary layout auto-return observed target source: xkb:us");
    ASSERT_GE(confirmed, 0);
    EXPECT_GT(observed, confirmed);
    EXPECT_EQ(count("Apply requested trigger=auto-return-confirmation force=false"), 1u);
    EXPECT_FALSE(Peek::pendingTarget(*app));

    // A confirmation whose target was already seen, or replaced, does nothing.
    log.clear();
    // With no pending target, or with a pending target different from the one confirmed, the call
    // logs nothing and schedules nothing.
    app->confirmAutoReturnSelection("xkb:us");
    Peek::pendingTarget(*app) = "xkb:de";
    app->confirmAutoReturnSelection("xkb:us");
    clock().advance(1.0);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(AutoReturnTest, PendingSelectionBlocksScheduling) {
    launch();
    Peek::pendingTarget(*app) = "xkb:us";
    log.clear();
    // Because ru differs from the planted target, the refresh clears the target and then schedules
    // one wait.
    switchWithNotification("xkb:ru"); // a different source: the refresh clears the target first
    EXPECT_EQ(scheduled().size(), 1u);

    Peek::pendingTarget(*app) = "xkb:us";
    // The wait scheduled by the switch is cancelled so that the timer check below reflects only
    // the direct call.
    app->cancelPrimaryLayoutReturnTimer(true);
    log.clear();
    app->schedulePrimaryLayoutReturnIfNeeded("xkb:ru", "manual");
    EXPECT_TRUE(log.contains(Level::Debug,
                             "Primary layout auto-return scheduling skipped: selection already pending"));
    EXPECT_FALSE(Peek::returnTimer(*app));
}

TEST_F(AutoReturnTest, KeyboardIdleIsTheSmallerValidValueOrUnlimited) {
    makeApp();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double unlimited = std::numeric_limits<double>::max();
    // Each row gives key-down idle, modifier idle and the expected result. Negative, infinite and
    // NaN values are skipped, zero counts as valid, the smaller valid value wins, and with none
    // valid the result is the largest double.
    const std::vector<std::tuple<double, double, double>> table{
        {3, 7, 3},
        {7, 3, 3},
        {-1, 7, 7},
        {inf, 2, 2},
        {nan, 0, 0},
        {-1, nan, unlimited},
        {inf, -inf, unlimited},
    };
    for (const auto& [keyDown, flags, expected] : table) {
        keyboard().secondsSinceKeyDown = keyDown;
        keyboard().secondsSinceFlagsChanged = flags;
        EXPECT_EQ(app->keyboardIdleSeconds(), expected) << keyDown << " " << flags;
    }
}

TEST_F(AutoReturnTest, WithoutKeyHistoryOnlyTheWindowHoldsTheReturnBack) {
    keyboard().secondsSinceKeyDown = -1;
    keyboard().secondsSinceFlagsChanged = std::numeric_limits<double>::quiet_NaN();
    launch();
    switchWithNotification("xkb:ru");
    // With no valid idle value, the scheduled line reports "unlimited" and the return fires on the
    // delay alone.
    EXPECT_EQ(app->keyboardIdleSeconds(), std::numeric_limits<double>::max());
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"Primary layout auto-return scheduled "
                                                     "trigger=input-source-notification delay=5s wait=5.00s "
                                                     "keyboardIdle=unlimited target=xkb:us current=xkb:ru"}));
    clock().advance(4.99);
    EXPECT_EQ(fired(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(fired(), 1u);
}

// --- The primary layout menu actions --------------------------------------------------------

TEST_F(AutoReturnTest, MenuActions) {
    launch();
    switchWithNotification("xkb:ru");
    ASSERT_TRUE(Peek::returnTimer(*app));

    // The current source becomes the primary: nothing left to return to.
    log.clear();
    // The current source, xkb:ru, becomes the primary, so the running timer is dropped.
    app->setCurrentInputSourceAsPrimary();
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:ru");
    EXPECT_TRUE(log.contains(Level::Info, "Primary layout set to current source: xkb:ru"));
    EXPECT_TRUE(
        log.contains(Level::Debug, "Primary layout auto-return not needed: already on primary source"));
    EXPECT_FALSE(Peek::returnTimer(*app));

    // A layout chosen from the list.
    log.clear();
    // Passing no source logs and changes nothing.
    app->selectPrimaryInputSource(std::nullopt);
    EXPECT_TRUE(log.messages().empty());
    // Choosing xkb:de while xkb:ru is current schedules a wait towards xkb:de at once.
    app->selectPrimaryInputSource("xkb:de");
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:de");
    EXPECT_TRUE(log.contains(Level::Info, "Primary layout selected from menu: xkb:de"));
    EXPECT_EQ(scheduled(),
              (std::vector<std::string>{"Primary layout auto-return scheduled "
                                        "trigger=primary-layout-selection delay=5s wait=5.00s "
                                        "keyboardIdle=1000000000.00s target=xkb:de current=xkb:ru"}));

    // Cleared: timer, window and pending target go.
    Peek::pendingTarget(*app) = "xkb:de";
    // Clearing also drops a pending target that was planted just before.
    app->clearPrimaryInputSource();
    EXPECT_FALSE(app->preferences().primaryInputSourceID());
    EXPECT_FALSE(Peek::returnTimer(*app));
    EXPECT_FALSE(Peek::windowStartedAt(*app));
    EXPECT_FALSE(Peek::pendingTarget(*app));
    clock().advance(10);
    EXPECT_EQ(fired(), 0u);
}

TEST_F(AutoReturnTest, CurrentSourceUnavailableForThePrimary) {
    makeApp();
    // With no current source the primary stays at the fixture's xkb:us.
    platform.inputSources().current = nullptr;
    app->setCurrentInputSourceAsPrimary();
    EXPECT_TRUE(log.contains(Level::Warn, "Primary layout selection skipped: current source unavailable"));
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:us");
}

} // namespace
} // namespace vd::test
