/*
 * Tests for LinuxProcess: its environment is captured once when it is built, isTerminal is false
 * for descriptors that are not terminals, and launchDetached starts a child with exactly the given
 * arguments and environment. The launch test runs a shell script that writes what it sees to a
 * report file and then renames the file into place. eventually polls for that file, readText loads
 * it, and keyValues splits it into a map. The tests also check that a missing executable fails to
 * launch and that exit ends the process with the given status.
 */
#include "platform/linux/linux_process.h"

#include "platform/files.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

namespace vd {
namespace {

namespace fs = std::filesystem;

// Waits for something an external process does, a bounded number of short steps.
template <typename Check> bool eventually(Check check) {
    // 1000 attempts of 10 ms each give up after roughly 10 seconds.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives nullopt when the file cannot be read, for instance before the child has renamed its report
// into place.
std::optional<std::string> readText(const fs::path& path) {
    auto bytes = files::readAll(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Splits each line at its first '=', so a value that itself holds '=' is kept whole; lines without
// '=' are dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> keyValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(LinuxProcessTest, EnvironmentIsReadOnceAtConstruction) {
    ::setenv("VD_LINUX_PROCESS_TEST", "before", 1);
    // The snapshot is taken here, so the setenv calls after this line must not show through
    // variable().
    LinuxProcess process({"/usr/bin/VavedozaveDavi", "--flag"});
    ::setenv("VD_LINUX_PROCESS_TEST", "after", 1);
    ::setenv("VD_LINUX_PROCESS_LATE", "1", 1);
    ASSERT_NE(process.variable("VD_LINUX_PROCESS_TEST"), nullptr);
    EXPECT_EQ(*process.variable("VD_LINUX_PROCESS_TEST"), "before");
    EXPECT_EQ(process.variable("VD_LINUX_PROCESS_LATE"), nullptr);
    EXPECT_EQ(process.arguments(), (std::vector<std::string>{"/usr/bin/VavedozaveDavi", "--flag"}));
    ::unsetenv("VD_LINUX_PROCESS_TEST");
    ::unsetenv("VD_LINUX_PROCESS_LATE");
}

TEST(LinuxProcessTest, IsTerminalIsFalseForNonTerminals) {
    LinuxProcess process({});
    // -1 is no descriptor at all and must still read false rather than fail.
    EXPECT_FALSE(process.isTerminal(-1));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_FALSE(process.isTerminal(pipeEnds[0]));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(LinuxProcessTest, LaunchDetachedGivesExactEnvironmentArgumentsNullDescriptorsAndOwnSession) {
    test::TempDir temp;
    const fs::path report = temp.path() / "report.txt";
    // The child writes what it sees to a temporary file and renames it, so the report appears
    // whole.
    const std::string script = R"sh(out="$1"; shift
in0=$(readlink /proc/$$/fd/0); out1=$(readlink /proc/$$/fd/1); err2=$(readlink /proc/$$/fd/2)
{
  echo "pid=$$"
  echo "session=$(cut -d' ' -f6 /proc/$$/stat)"
  echo "stdin=$in0"
  echo "stdout=$out1"
  echo "stderr=$err2"
  echo "argc=$#"
  echo "arg1=$1"
  echo "arg2=$2"
  echo "passed=${VD_PASSED-unset}"
  echo "parentOnly=${VD_PARENT_ONLY-unset}"
} > "$out.tmp" && mv "$out.tmp" "$out")sh";

    ::setenv("VD_PARENT_ONLY", "leaked", 1);
    LinuxProcess process({"/usr/bin/VavedozaveDavi"});
    // "sh" becomes $0 of the -c script and the report path becomes $1, which the script shifts
    // off, so argc counts only the two test arguments; those two check that spaces, quotes and
    // $HOME reach the child unsplit and unexpanded.
    const bool launched = process.launchDetached(
        "/bin/sh", {"-c", script, "sh", report.string(), "two words", "it's \"quoted\" $HOME"},
        {{"VD_PASSED", "value with spaces"}, {"PATH", "/usr/bin:/bin"}});
    ::unsetenv("VD_PARENT_ONLY");
    ASSERT_TRUE(launched);

    // The report appears only after mv, so once it exists it is complete.
    ASSERT_TRUE(eventually([&] { return fs::exists(report); }));
    const auto values = keyValues(readText(report).value_or(""));
    EXPECT_EQ(values.at("argc"), "2");
    EXPECT_EQ(values.at("arg1"), "two words");
    EXPECT_EQ(values.at("arg2"), "it's \"quoted\" $HOME");
    EXPECT_EQ(values.at("passed"), "value with spaces");
    EXPECT_EQ(values.at("parentOnly"), "unset");
    EXPECT_EQ(values.at("stdin"), "/dev/null");
    EXPECT_EQ(values.at("stdout"), "/dev/null");
    EXPECT_EQ(values.at("stderr"), "/dev/null");
    // Field 6 of /proc/<pid>/stat is the session id; when it equals the pid, the child is the
    // leader of a new session.
    EXPECT_EQ(values.at("session"), values.at("pid")); // it leads a session of its own

    // Once finished it is collected, not left as a zombie of this process.
    const std::string stat = "/proc/" + values.at("pid") + "/stat";
    // The /proc entry of a finished child stays while it is a zombie, so its disappearance shows
    // that it was reaped.
    EXPECT_TRUE(eventually([&] { return !fs::exists(stat); }));
}

TEST(LinuxProcessTest, LaunchOfMissingExecutableFails) {
    LinuxProcess process({});
    EXPECT_FALSE(process.launchDetached("/nonexistent/VavedozaveDavi", {}, {}));
    // An empty path fails as well.
    EXPECT_FALSE(process.launchDetached("", {}, {}));
}

TEST(LinuxProcessTest, ExitEndsTheProcessWithStatus) {
    // The threadsafe style re-executes the test binary for the death test instead of forking the
    // current process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LinuxProcess process({});
    EXPECT_EXIT(process.exit(7), ::testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace vd
