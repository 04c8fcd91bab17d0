/*
 * Tests the simulation desktop's script handling. SimScript::parse turns text lines of the form
 * time, command and optional source ID into steps, and it keeps one message for each skipped line.
 * SimScript::load turns a file it cannot take into a single problem. SimDesktopPlatform::play
 * schedules the steps on a SimScheduler, so advancing virtual time runs them. Each outcome goes to
 * a callback whose flag marks a problem: a quiet switch leaves the selection observer silent, a
 * switch to an unknown source is a problem, and quit terminates the SimApplication.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/sim/sim_scheduler.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vd::sim {
namespace {

using Action = SimScriptStep::Action;

TEST(SimScript, ParsesStepsAndSkipsBadLinesNamingThem) {
    const auto script = SimScript::parse("# a comment\n"
                                         "\n"
                                         "0.5 switch xkb:ru\r\n"
                                         "  1\tswitch-quiet   xkb:de  \n"
                                         "2 quit\n"
                                         "-1 switch xkb:ru\n"
                                         "abc switch xkb:ru\n"
                                         "1e3 switch xkb:ru\n"
                                         "nan switch xkb:ru\n"
                                         "99999 switch xkb:ru\n"
                                         "3\n"
                                         "3 dance\n"
                                         "3 switch\n"
                                         "3 switch xkb:ru extra\n"
                                         "3 quit now\n");
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].at, 0.5);
    EXPECT_EQ(script.steps[0].action, Action::Switch);
    EXPECT_EQ(script.steps[0].sourceID, "xkb:ru");
    // Line numbers count from one and include comment and blank lines.
    EXPECT_EQ(script.steps[0].lineNumber, 3u);
    EXPECT_EQ(script.steps[1].action, Action::SwitchQuietly);
    EXPECT_EQ(script.steps[1].sourceID, "xkb:de");
    EXPECT_EQ(script.steps[2].action, Action::Quit);
    ASSERT_EQ(script.problems.size(), 10u);
    EXPECT_EQ(script.problems[0], "Simulation script line 6 skipped: bad time: -1 switch xkb:ru");
    EXPECT_EQ(script.problems[5], "Simulation script line 11 skipped: missing command: 3");
    EXPECT_EQ(script.problems[6], "Simulation script line 12 skipped: unknown command: 3 dance");
    EXPECT_EQ(script.problems[9], "Simulation script line 15 skipped: quit takes no argument: 3 quit now");
}

TEST(SimScript, FilesThatCannotBeReadAreOneProblem) {
    vd::test::TempDir dir;
    const auto missing = SimScript::load(dir.path() / "missing.txt");
    EXPECT_TRUE(missing.steps.empty());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("Simulation script not read"), std::string::npos);

    const auto big = dir.path() / "big.txt";
    // One byte over the limit gives a single problem. Read as text, these '#' characters would be
    // one comment line giving none.
    std::ofstream(big) << std::string(SimScript::kMaxFileBytes + 1, '#');
    EXPECT_EQ(SimScript::load(big).problems.size(), 1u);

    const auto good = dir.path() / "good.txt";
    std::ofstream(good) << "0.25 switch xkb:de\n";
    EXPECT_EQ(SimScript::load(good).steps.size(), 1u);
}

TEST(SimDesktop, PlaysTheScriptInTheGivenTime) {
    vd::test::TempDir dir;
    SimScheduler scheduler;
    SimApplication application;
    SimProcess process;
    ConsoleSystemLog console;
    SimDesktopPlatform desktop(scheduler, application, process, console, dir.path());

    int notifications = 0;
    desktop.inputSources().setSelectionChangedObserver([&] { ++notifications; });
    std::vector<std::pair<bool, std::string>> reports;
    // The steps are half a second apart, and the malformed line "bad" is reported during play,
    // before any time passes.
    desktop.play(
        SimScript::parse("0.5 switch xkb:ru\n1 switch-quiet xkb:de\n1.5 switch xkb:zz\n2 quit\nbad\n"),
        [&](bool problem, const std::string& line) { reports.emplace_back(problem, line); });
    ASSERT_EQ(reports.size(), 1u); // the bad line, at once
    EXPECT_TRUE(reports[0].first);

    auto currentID = [&] {
        return *desktop.inputSources()
                    .copyCurrentKeyboardInputSource()
                    ->property(InputSourceProperty::InputSourceID)
                    ->asString();
    };
    EXPECT_EQ(currentID(), "xkb:us");
    // advance moves virtual time, and each step runs when its time is reached.
    scheduler.advance(0.5);
    EXPECT_EQ(currentID(), "xkb:ru");
    EXPECT_EQ(notifications, 1);
    scheduler.advance(0.5);
    EXPECT_EQ(currentID(), "xkb:de");
    // The quiet switch changes the layout but leaves the notification count at 1.
    EXPECT_EQ(notifications, 1);
    scheduler.advance(0.5);
    // A failed step is reported with its line, its time to two decimals, and the reason.
    EXPECT_EQ(reports.back(),
              std::make_pair(true, std::string("Simulation script step line=3 at=1.50s: switch "
                                               "xkb:zz failed: no such layout")));
    EXPECT_FALSE(application.hasTerminated);
    scheduler.advance(0.5);
    EXPECT_TRUE(application.hasTerminated);
    EXPECT_EQ(reports.back(),
              std::make_pair(false, std::string("Simulation script step line=4 at=2.00s: quit")));

    // The desktop's folders are rooted at the given directory, with application support under
    // "data".
    EXPECT_EQ(desktop.folders().applicationSupport(), dir.path() / "data");
    EXPECT_EQ(desktop.windowServer().mainConnectionID(), desktop.windowServer().connection);
}

} // namespace
} // namespace vd::sim
