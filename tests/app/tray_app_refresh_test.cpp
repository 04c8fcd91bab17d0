/*
 * Tests of the tray app's launch sequence, its quarter-second polling, and when a refresh applies
 * the cursor. Applying needs a change of language or source, or a forced refresh. Further tests
 * cover the pending auto-return target during refresh, aborts without a runtime or controller, and
 * restoring cursors and accessibility settings at termination. Results are read from the captured
 * log, the simulated status bar, updater and input sources, and the app's fields via Peek.
 */
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

namespace vd::test {
namespace {

using Level = AppLog::Level;

TEST_F(TrayAppTest, LaunchRunsItsStepsInOrderAndAppliesTheCurrentLayout) {
    launch();
    const std::vector<std::string> expected{
        "Accessibility cursor override active=false",
        "Startup hard reset before controller init: true",
        "VavedozaveDavi launch. logFile=" + AppLog::fileURL().string() +
            " verbose=true runtimeAvailable=true verified=true",
        "Sparkle updater initialized",
        "Sparkle launch background check requested",
        "Input source observer installed: com.apple.Carbon.TISNotifySelectedKeyboardInputSourceChanged",
        "Input source polling fallback started: interval=0.25s",
        "Cursor seed watchdog disabled (set BADGEPOINT_ENABLE_SEED_WATCHDOG=1 to enable)",
        "Applying cursor for language=en badge=En style=letterBadge marker=custom",
        "Apply requested trigger=launch force=true languageChanged=true sourceChanged=true prevCode=nil "
        "newCode=en prevSource=nil newSource=xkb:us applied=true",
    };
    // Each expected line must appear after the one before it. Taking the max keeps one missing
    // line (index -1) from lowering the bar and hiding a wrong order later on.
    long previous = -1;
    for (const auto& line : expected) {
        const long at = indexOf(line);
        EXPECT_GT(at, previous) << line;
        previous = std::max(previous, at);
    }
    EXPECT_TRUE(
        log.contains(Level::Info, "cursorController.apply result language=en style=letterBadge result=true"));

    EXPECT_EQ(platform.updater().startCount, 1);
    EXPECT_EQ(platform.updater().backgroundChecks, 1);
    ASSERT_EQ(platform.statusBar().items.size(), 1u);
    // The title history shows the bare title first, then the title with the language badge after
    // the first apply.
    EXPECT_EQ(platform.statusBar().items[0]->titles, (std::vector<std::string>{"BPF", "BPF [En]"}));
    EXPECT_TRUE(platform.inputSources().hasObserver());
    EXPECT_TRUE(Peek::pollTimer(*app));
    EXPECT_FALSE(Peek::watchdogTimer(*app));
    EXPECT_EQ(Peek::lastObservedCursorSeed(*app), server.seed);
}

TEST_F(TrayAppTest, ConstructionStartsNothing) {
    makeApp();
    EXPECT_EQ(clock().pendingCount(), 0u);
    EXPECT_FALSE(platform.inputSources().hasObserver());
    EXPECT_TRUE(platform.statusBar().items.empty());
    EXPECT_EQ(app->cursorController(), nullptr);
    EXPECT_EQ(count("Apply"), 0u);
}

TEST_F(TrayAppTest, UpdaterWithoutAutomaticChecksSkipsTheProbe) {
    platform.updater().automaticChecks = false;
    launch();
    EXPECT_TRUE(log.contains(Level::Info, "Sparkle automatic checks disabled; launch probe skipped"));
    EXPECT_EQ(platform.updater().backgroundChecks, 0);
}

TEST_F(TrayAppTest, WithoutConnectionTheResetIsSkippedAndEveryApplyAbortsButTheTitleFollows) {
    // Omitting the main connection ID leaves the runtime unavailable, so the reset is skipped and
    // every apply aborts.
    server.omit({"CGSMainConnectionID"});
    launch();
    EXPECT_TRUE(log.contains(Level::Warn, "Startup hard reset skipped: missing main connection ID"));
    EXPECT_EQ(count("VavedozaveDavi launch. logFile="), 1u);
    EXPECT_NE(linesStartingWith("VavedozaveDavi launch.")[0].find("runtimeAvailable=false verified=false"),
              std::string::npos);
    EXPECT_TRUE(log.contains(Level::Error, "applyCursor aborted: runtime unavailable"));
    // Takes the last space-separated field of the launch apply line.
    EXPECT_EQ(linesStartingWith("Apply requested trigger=launch")[0].substr(
                  linesStartingWith("Apply requested trigger=launch")[0].rfind(' ')),
              " applied=false");

    // A failed apply is not retried by the poll, but the language is tracked.
    switchQuietly("xkb:ru");
    clock().advance(1.0);
    // There are two aborts, one at launch and one at the poll that saw ru. The later polls in that
    // second see no change, so they do not retry.
    EXPECT_EQ(count("applyCursor aborted: runtime unavailable"), 2u);
    EXPECT_EQ(platform.statusBar().items[0]->title(), "BPF [Ру]");
    EXPECT_EQ(Peek::lastInputSourceID(*app), "xkb:ru");
}

TEST_F(TrayAppTest, PollEveryQuarterSecondAppliesOnlyOnChange) {
    launch();
    log.clear();
    switchQuietly("xkb:ru");
    // 0.24 s is still short of the 0.25 s poll interval.
    clock().advance(0.24);
    EXPECT_EQ(count("State detected"), 0u);
    clock().advance(0.01);
    EXPECT_EQ(linesStartingWith("Apply requested"),
              (std::vector<std::string>{"Apply requested trigger=poll force=false languageChanged=true "
                                        "sourceChanged=true prevCode=en newCode=ru prevSource=xkb:us "
                                        "newSource=xkb:ru applied=true"}));
    EXPECT_TRUE(
        log.contains(Level::Debug, "State detected trigger=poll code=ru sourceID=xkb:ru name=Russian"));

    log.clear();
    // One second holds four 0.25-second polls; each one logs its state and skips the apply as
    // unchanged.
    clock().advance(1.0); // four polls, nothing changed
    EXPECT_EQ(count("State detected trigger=poll"), 4u);
    EXPECT_EQ(count("Apply requested"), 0u);
    EXPECT_EQ(count("Applying cursor"), 0u);
    EXPECT_EQ(count("Apply skipped trigger=poll code/source unchanged"), 4u);
    EXPECT_EQ(platform.statusBar().items[0]->title(), "BPF [Ру]");
}

TEST_F(TrayAppTest, SameLanguageOnAnotherSourceAppliesAgain) {
    launch();
    log.clear();
    switchWithNotification("xkb:us-intl");
    EXPECT_TRUE(log.contains(Level::Debug, "Input source notification received"));
    EXPECT_EQ(linesStartingWith("Apply requested"),
              (std::vector<std::string>{"Apply requested trigger=input-source-notification force=false "
                                        "languageChanged=false sourceChanged=true prevCode=en newCode=en "
                                        "prevSource=xkb:us newSource=xkb:us-intl applied=true"}));
}

TEST_F(TrayAppTest, ForcedRefreshAppliesWithNothingChanged) {
    launch();
    log.clear();
    // With force set, the apply runs even though neither language nor source changed.
    app->refreshStateAndApplyCursor(true, "manual");
    EXPECT_EQ(linesStartingWith("Apply requested"),
              (std::vector<std::string>{"Apply requested trigger=manual force=true languageChanged=false "
                                        "sourceChanged=false prevCode=en newCode=en prevSource=xkb:us "
                                        "newSource=xkb:us applied=true"}));
}

TEST_F(TrayAppTest, PendingAutoReturnTarget) {
    launch();

    // The target itself is seen: cleared and logged even though nothing is applied.
    switchQuietly("xkb:ru");
    // This poll already records ru, so the manual refresh below sees no source change and applies
    // nothing.
    clock().advance(0.25);
    log.clear();
    Peek::pendingTarget(*app) = "xkb:ru";
    app->refreshStateAndApplyCursor(false, "poll");
    EXPECT_FALSE(Peek::pendingTarget(*app));
    EXPECT_TRUE(log.contains(Level::Info, "Primary layout auto-return observed target source: xkb:ru"));
    EXPECT_EQ(count("Apply requested"), 0u);

    // Another target with the source unchanged: kept.
    Peek::pendingTarget(*app) = "xkb:de";
    // Two polls pass with the source unchanged, so a different target is kept.
    clock().advance(0.5);
    EXPECT_EQ(Peek::pendingTarget(*app), "xkb:de");

    // Another source selected: cleared, naming both.
    switchQuietly("xkb:us");
    clock().advance(0.25);
    EXPECT_FALSE(Peek::pendingTarget(*app));
    EXPECT_TRUE(log.contains(Level::Info,
                             "Primary layout auto-return pending target cleared after different source "
                             "selected: target=xkb:de actual=xkb:us"));
}

TEST_F(TrayAppTest, WithoutControllerApplyAbortsAndTerminationStillRestoresTheRest) {
    makeApp();
    // Without launch no cursor controller exists, so the apply aborts while still logging the
    // detected change.
    app->refreshStateAndApplyCursor(false, "poll");
    EXPECT_TRUE(log.contains(Level::Error, "applyCursor aborted: cursor controller is nil"));
    EXPECT_EQ(count("Apply requested trigger=poll force=false languageChanged=true"), 1u);

    log.clear();
    app->applicationWillTerminate();
    EXPECT_EQ(log.messages().front(), "VavedozaveDavi terminating; restoring original cursors");
    EXPECT_TRUE(log.contains(Level::Info, "Termination restoreOriginal: false"));
}

TEST_F(TrayAppTest, TerminationRestoresTheCursorsAndTheAccessibilitySettings) {
    // A customised pointer colour is overridden at launch and put back at termination.
    platform.preferences().domains["com.apple.universalaccess"]["cursorIsCustomized"] = plist::Value(true);
    launch();
    EXPECT_TRUE(log.contains(Level::Info, "Accessibility cursor override active=true"));
    log.clear();

    app->applicationWillTerminate();
    const long restore = indexOf("Termination restoreOriginal: true");
    const long accessibility = indexOf("Restored original Accessibility cursor appearance settings");
    ASSERT_GE(restore, 0);
    // Accessibility settings are restored only after the cursor restore step.
    EXPECT_GT(accessibility, restore);
    EXPECT_EQ(platform.preferences().domains["com.apple.universalaccess"]["cursorIsCustomized"],
              plist::Value(true));
    EXPECT_EQ(server.shown.kind, sim::SimWindowServer::ShownKind::Registered);
    EXPECT_EQ(platform.statusBar().items[0]->title(), "BPF [En]");
}

TEST_F(TrayAppTest, StatusItemWithoutButtonKeepsNoTitle) {
    // Status items without a button record no titles at all.
    platform.statusBar().itemsHaveButton = false;
    launch();
    EXPECT_TRUE(platform.statusBar().items[0]->titles.empty());
}

} // namespace
} // namespace vd::test
