// Two copies of the program on one display, also with different runtime folders: the second
// names the first on standard error, exits with status 0 and touches neither cursors nor files; the first
// keeps working and puts the own arrow back when it ends. (A copy killed with SIGKILL leaves its lock behind;
// the next launch taking it over is covered by the on-screen test of a launch after a kill, which uses the
// same runtime folder.)

#include "tests/e2e/program_on_screen.h"

namespace vd::test {
namespace {

TEST_F(ProgramOnScreenTest, ASecondCopyNamesTheRunningOneAndLeavesCursorsAndFilesAlone) {
    auto first = launchUntilBadged();
    const CursorPicture badged = look();
    // The same user's runtime folder (where the lock file is), then another one (a su shell,
    // cron): the display itself says that a copy runs. A home folder of its own each time, to
    // show that nothing is written there.
    for (const auto& runtime : {programHome() / "runtime", home / "other-runtime"}) {
        SCOPED_TRACE(runtime.string());
        std::filesystem::create_directories(runtime);
        const auto linesBefore = logLines().size();
        const std::filesystem::path otherHome = home / ("second-" + runtime.filename().string());
        ProgramProcess second;
        ASSERT_TRUE(second.start(VD_PROGRAM_PATH, server().displayName(), otherHome,
                                 {"XDG_RUNTIME_DIR=" + runtime.string()}));
        const auto status = second.waitForExit(kExitTimeout);
        ASSERT_TRUE(status) << second.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << "\n" << second.output();
        // One line naming the first (the host may have said something about the session before).
        const std::string line = "VavedozaveDavi is already running on this display (process " +
                                 std::to_string(first->pid()) + "); this copy exits.\n";
        const std::string output = second.output();
        EXPECT_NE(output.find(line), std::string::npos) << output;
        EXPECT_EQ(output.find("already running"), output.rfind("already running")) << output;

        // The first copy's log kept, with the second's line added.
        const auto lines = logLines();
        ASSERT_GE(lines.size(), linesBefore + 1);
        // (The first copy may still be writing lines of its own.)
        const std::string already = "Already running pid=" + std::to_string(first->pid());
        EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end(),
                                [&](const std::string& l) { return l.find(already) != std::string::npos; }));
        // No settings, capes or backups for the second, and no guardian.
        for (const char* folder : {"config", "data", ".local", ".config"})
            EXPECT_FALSE(std::filesystem::exists(otherHome / folder)) << folder;
        EXPECT_EQ(occurrences(output, "cursor guardian"), 0u) << output;
        EXPECT_TRUE(look().samePicture(badged)) << describe(look());
    }

    // The first's decoration untouched, and it still follows the layout.
    EXPECT_TRUE(look().samePicture(badged)) << describe(look());
    switchTo(1, badged);
    stopWith(*first, SIGTERM, "SIGTERM");
}

} // namespace
} // namespace vd::test
