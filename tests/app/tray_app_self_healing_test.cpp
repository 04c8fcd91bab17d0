/*
 * Checks the tray application's self-healing on a simulated clock and server, and reads each
 * outcome from the log. A successful apply whose fingerprint shows no change schedules three
 * reapplies, at 0.45, 1.45 and 3.25 seconds. A later applying refresh, termination or a restore
 * cancels them. The opt-in seed watchdog ticks every 0.2 seconds and only records changes inside
 * an apply's one-second window, inside a restore's five-second suppression, or under the system
 * style. A cursor-theme change captures the restore baseline again and forces one refresh.
 */
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

namespace vd::test {
namespace {

using Level = AppLog::Level;

// Hiding the cursor data keeps the fingerprint after an apply unchanged, and that is what
// schedules the stabilization chain; the plain fixture in the test further down gets none.
class StabilizationTest : public TrayAppTest {
  protected:
    StabilizationTest() {
        // Without the on-screen cursor's pixels the fingerprint cannot show the change.
        server.omit({"CGSGetGlobalCursorDataSize", "CGSGetGlobalCursorData"});
    }
    std::size_t attempts() const { return count("Stabilization reapply attempt="); }
};

// The gaps grow from the apply at launch: 0.45 to the first, then 1.0 to 1.45, then 1.8 to 3.25.
// Each step halts 0.01 short of a deadline to show that none fires early, and nothing follows the
// third.
TEST_F(StabilizationTest, ThreeReappliesAtGrowingIntervalsThenTheChainEnds) {
    launch(); // applied at t=0
    clock().advance(0.44);
    EXPECT_EQ(attempts(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(linesStartingWith("Stabilization reapply attempt="),
              (std::vector<std::string>{
                  "Stabilization reapply attempt=1 language=en result=true hashChanged=false"}));
    clock().advance(0.99);
    EXPECT_EQ(attempts(), 1u);
    clock().advance(0.01); // 1.45
    EXPECT_EQ(attempts(), 2u);
    clock().advance(1.79);
    EXPECT_EQ(attempts(), 2u);
    clock().advance(0.01); // 3.25
    EXPECT_EQ(attempts(), 3u);
    EXPECT_EQ(linesStartingWith("Stabilization reapply attempt=3")[0],
              "Stabilization reapply attempt=3 language=en result=true hashChanged=false");
    clock().advance(10);
    EXPECT_EQ(attempts(), 3u);
}

TEST_F(StabilizationTest, AnApplyingRefreshCancelsThePendingReapplies) {
    launch();
    clock().advance(0.3);
    ASSERT_EQ(Peek::stabilizationItems(*app).size(), 1u);
    app->refreshStateAndApplyCursor(true, "manual"); // cancels, then starts a chain of its own
    EXPECT_EQ(Peek::stabilizationItems(*app).size(), 1u);
    clock().advance(0.44); // 0.74: the first chain's 0.45 has passed
    EXPECT_EQ(attempts(), 0u);
    clock().advance(0.01);
    EXPECT_EQ(attempts(), 1u);

    // Termination cancels them too.
    app->applicationWillTerminate();
    EXPECT_TRUE(Peek::stabilizationItems(*app).empty());
    clock().advance(5);
    EXPECT_EQ(attempts(), 1u);
}

// Restore must drop the chain forceApply left pending without applying anything itself, so the
// apply-completed count is unchanged five seconds later.
TEST_F(StabilizationTest, RestoreSystemCursorsCancelsThePendingReappliesAndHolds) {
    launch();
    app->forceApply(); // a chain of its own, pending
    ASSERT_FALSE(Peek::stabilizationItems(*app).empty());
    const auto appliesBefore = count("apply completed.");
    app->restoreSystemCursors();
    EXPECT_TRUE(Peek::stabilizationItems(*app).empty());
    clock().advance(5);
    EXPECT_EQ(attempts(), 0u);
    EXPECT_EQ(count("apply completed."), appliesBefore);
}

// Two cases schedule no chain: the system style (marker=system) and an apply that reports failure.
TEST_F(StabilizationTest, NoneForTheSystemStyleOrAFailedApply) {
    setStyle(CursorStyle::system);
    launch();
    EXPECT_TRUE(
        log.contains(Level::Info, "Applying cursor for language=en badge=En style=system marker=system"));
    clock().advance(4);
    EXPECT_EQ(attempts(), 0u);

    setStyle(CursorStyle::letterBadge);
    server.failWith("CGSRegisterCursorWithImages", -1);
    server.failWith("CGSRegisterCursorWithImage", -1);
    app->refreshStateAndApplyCursor(true, "manual");
    EXPECT_TRUE(log.contains(Level::Info,
                             "cursorController.apply result language=en style=letterBadge result=false"));
    clock().advance(4);
    EXPECT_EQ(attempts(), 0u);
}

TEST_F(TrayAppTest, NoStabilizationWhenTheFingerprintShowsTheChange) {
    launch();
    clock().advance(4);
    EXPECT_EQ(count("Stabilization reapply"), 0u);
    EXPECT_TRUE(Peek::stabilizationItems(*app).empty());
}

// --- Cursor-seed watchdog ------------------------------------------------------------------

TEST_F(TrayAppTest, WatchdogSwitchIsReadFromTheEnvironment) {
    // Only the values marked true enable the watchdog; "on", "2", an empty value and an absent
    // variable all leave it off, and the log names which state was chosen.
    const std::vector<std::pair<std::optional<std::string>, bool>> table{
        {"1", true},   {"true", true}, {"TRUE", true}, {"yes", true},         {"Yes", true},
        {"on", false}, {"2", false},   {"", false},    {std::nullopt, false},
    };
    for (const auto& [value, enabled] : table) {
        SCOPED_TRACE(value.value_or("absent"));
        auto& environment = platform.process().environment_;
        environment.erase("BADGEPOINT_ENABLE_SEED_WATCHDOG");
        if (value)
            environment["BADGEPOINT_ENABLE_SEED_WATCHDOG"] = *value;
        log.clear();
        // The switch is read at launch, so each row relaunches the application.
        app.reset();
        launch();
        EXPECT_EQ(app->enableCursorSeedWatchdog(), enabled);
        EXPECT_EQ(static_cast<bool>(Peek::watchdogTimer(*app)), enabled);
        EXPECT_EQ(log.containsMessage("Cursor seed watchdog started: interval=0.20s"), enabled);
        EXPECT_EQ(log.containsMessage(
                      "Cursor seed watchdog disabled (set BADGEPOINT_ENABLE_SEED_WATCHDOG=1 to enable)"),
                  !enabled);
    }
}

class WatchdogTest : public TrayAppTest {
  protected:
    WatchdogTest() { platform.process().environment_["BADGEPOINT_ENABLE_SEED_WATCHDOG"] = "1"; }
    std::size_t reapplies() const { return count("Cursor seed watchdog detected seed change"); }
};

// With a tick every 0.2 s, the change made at 0.5 is seen at 0.6, inside the window that ends at
// 1.0, and is only recorded. The change made at 1.4 is seen at the 1.6 tick and reapplies once.
TEST_F(WatchdogTest, ChangesInsideTheOneSecondWindowAreTakenAsNormalLaterOnesReapplyOnce) {
    launch(); // t=0, window until 1.0
    clock().advance(0.5);
    server.seed += 100;
    clock().advance(0.1); // tick at 0.6 records it
    clock().advance(0.8); // ticks after the window see nothing new
    EXPECT_EQ(reapplies(), 0u);
    EXPECT_EQ(Peek::lastObservedCursorSeed(*app), server.seed);

    log.clear();
    const std::int32_t old = server.seed;
    server.seed = -7; // something else put a cursor back
    clock().advance(0.2);
    EXPECT_EQ(linesStartingWith("Cursor seed watchdog detected seed change"),
              (std::vector<std::string>{"Cursor seed watchdog detected seed change old=" +
                                        std::to_string(old) + " new=-7; reapplying"}));
    EXPECT_EQ(count("Applying cursor for language=en"), 1u);
    EXPECT_EQ(count("Apply requested"), 0u); // the apply step only, not a refresh

    // The re-apply opened a window of its own.
    server.seed += 3;
    // The reapply at 1.6 opens a window to 2.6, so this change is only recorded; the one made at
    // 3.2 falls outside it and reapplies a second time.
    clock().advance(0.6);
    EXPECT_EQ(reapplies(), 1u);
    clock().advance(1.0);
    server.seed += 3;
    clock().advance(0.2);
    EXPECT_EQ(reapplies(), 2u);
}

TEST_F(WatchdogTest, TheRestoreCommandsFiveSecondWindowOnlyRecords) {
    launch();
    clock().advance(1.2);
    // What "Restore system cursors" does to the watchdog.
    Peek::watchdogSuppressedUntil(*app) = clock().now() + 5.0;
    server.seed += 10;
    clock().advance(1.0);
    server.seed += 10;
    clock().advance(3.6); // 4.6 s into the window
    EXPECT_EQ(reapplies(), 0u);
    clock().advance(0.6); // past it: nothing new since the last record
    EXPECT_EQ(reapplies(), 0u);
    server.seed += 10;
    clock().advance(0.2);
    EXPECT_EQ(reapplies(), 1u);
}

TEST_F(WatchdogTest, SystemStyleOnlyRecords) {
    setStyle(CursorStyle::system);
    launch();
    clock().advance(1.5);
    server.seed += 50;
    clock().advance(1.0);
    EXPECT_EQ(reapplies(), 0u);
    EXPECT_EQ(Peek::lastObservedCursorSeed(*app), server.seed);
}

// With no seed function, no seed is ever recorded, so later changes go unnoticed.
TEST_F(WatchdogTest, WithoutSeedFunctionTheWatchdogDoesNothing) {
    server.omit({"CGSCurrentCursorSeed"});
    launch();
    EXPECT_FALSE(Peek::lastObservedCursorSeed(*app));
    clock().advance(1.5);
    server.seed += 50;
    clock().advance(1.0);
    EXPECT_EQ(reapplies(), 0u);
    EXPECT_FALSE(Peek::lastObservedCursorSeed(*app));
}

// The notification is handled later on the scheduler, and two in a row count as one. The restore
// afterwards puts back the arrow as the new theme draws it.
TEST_F(TrayAppTest, ACursorThemeChangeCapturesTheBaselineAgainAndReappliesOnce) {
    launch();
    // The desktop's new theme has a larger arrow.
    auto larger = server.builtInCursors.at("com.apple.coregraphics.Arrow");
    larger.size = {32, 32};
    server.builtInCursors["com.apple.coregraphics.Arrow"] = larger;

    platform.cursorThemeChanged();
    platform.cursorThemeChanged();
    EXPECT_EQ(count("Desktop cursor theme changed"), 0u) << "not from inside the host's event handling";
    clock().advance(0.01);
    EXPECT_EQ(count("Desktop cursor theme changed"), 1u);
    EXPECT_EQ(count("Apply requested trigger=cursor-theme-change force=true"), 1u);

    // What a restore puts back is the new theme's arrow.
    app->restoreSystemCursors();
    const auto arrow = server.cursorNamed("com.apple.coregraphics.Arrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->size, larger.size);

    app->applicationWillTerminate();
    platform.cursorThemeChanged();
    clock().advance(0.01);
    EXPECT_EQ(count("Desktop cursor theme changed"), 1u) << "not followed after termination";
}

} // namespace
} // namespace vd::test
