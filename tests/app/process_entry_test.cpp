/*
 * Exercises the process entry against the simulated platform in two groups. The first is the
 * detached relaunch: a parser for variable values, the decision whether to relaunch, what the
 * relaunched child receives, and hiding terminal host applications. RelaunchTest prepares a
 * simulated process with arguments, an environment, all three standard descriptors on terminals
 * and three terminal host applications, and relaunchEndsProcess turns the simulated exit into
 * true. The second is the entry sequence and signal handling: EntryTest's ProcessEntry builds the
 * runtime, cape store and tray app from fixture members. The signal-installation tests swap in a
 * fresh SimPlatform and reinstall the fixture's platform afterwards.
 */
#include "app/process_entry.h"

#include "app/badgepoint_tray_app.h"
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vd::test {
namespace {

TEST(Truthiness, OnlyOneOrTrueInAnyCase) {
    // Only "1" or "true" in any letter case count as true; surrounding spaces, leading zeros,
    // other words, the empty string and an absent value all count as false.
    const std::vector<std::pair<std::optional<std::string>, bool>> table{
        {"1", true},      {"true", true},   {"TRUE", true}, {"True", true},        {"tRuE", true},
        {"yes", false},   {" 1", false},    {"1 ", false},  {"0", false},          {"", false},
        {"false", false}, {"true ", false}, {"01", false},  {std::nullopt, false},
    };
    for (const auto& [value, expected] : table)
        EXPECT_EQ(isTruthy(value ? &*value : nullptr), expected) << (value ? "\"" + *value + "\"" : "absent");
}

class RelaunchTest : public SimTest {
  protected:
    RelaunchTest() {
        auto& process = platform.process();
        // The program path is relative, and one argument contains a space, so the launch must pass
        // both through unchanged.
        process.arguments_ = {"./VavedozaveDavi", "--one", "two words"};
        process.environment_ = {{"HOME", "/home/u"}, {"PATH", "/usr/bin"}};
        process.terminals_[0] = process.terminals_[1] = process.terminals_[2] = true;
        platform.runningApplications().add("com.apple.Terminal", "Terminal");
        // Two applications share one identifier, so hiding must cover every match of a lookup, not
        // just the first.
        platform.runningApplications().add("com.googlecode.iterm2", "iTerm2 first");
        platform.runningApplications().add("com.googlecode.iterm2", "iTerm2 second");
    }

    // Runs the relaunch; true when it ended the process (with status 0).
    bool relaunchEndsProcess() {
        try {
            // In the simulation, ending the process throws sim::ExitRequested instead of exiting;
            // returning without a throw means this process carries on as the application.
            relaunchDetachedIfNeeded();
        } catch (const sim::ExitRequested& exit) {
            EXPECT_EQ(exit.status, 0);
            return true;
        }
        return false;
    }
};

// The cases show a relaunch happening only when the force value is truthy, the child marker is not
// exactly "1", the veto value is not truthy and at least one of the three descriptors is a
// terminal.
TEST_F(RelaunchTest, DecisionTable) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::array<bool, 3> terminals;
        bool relaunches;
    };
    const std::vector<Case> cases{
        {"no force", {}, {true, true, true}, false},
        {"force TRUE", {{"BADGEPOINT_FORCE_DETACH", "TRUE"}}, {true, true, true}, true},
        {"force yes is not truthy", {{"BADGEPOINT_FORCE_DETACH", "yes"}}, {true, true, true}, false},
        {"force with blank", {{"BADGEPOINT_FORCE_DETACH", " 1"}}, {true, true, true}, false},
        {"already the child",
         {{"BADGEPOINT_FORCE_DETACH", "1"}, {"BADGEPOINT_DETACHED", "1"}},
         {true, true, true},
         false},
        {"child marker must be exactly 1",
         {{"BADGEPOINT_FORCE_DETACH", "1"}, {"BADGEPOINT_DETACHED", "true"}},
         {true, true, true},
         true},
        {"veto True",
         {{"BADGEPOINT_FORCE_DETACH", "1"}, {"BADGEPOINT_NO_DETACH", "True"}},
         {true, true, true},
         false},
        {"veto yes does not count",
         {{"BADGEPOINT_FORCE_DETACH", "1"}, {"BADGEPOINT_NO_DETACH", "yes"}},
         {true, true, true},
         true},
        {"no terminal at all", {{"BADGEPOINT_FORCE_DETACH", "1"}}, {false, false, false}, false},
        {"only standard error on a terminal", {{"BADGEPOINT_FORCE_DETACH", "1"}}, {false, false, true}, true},
        {"only standard input on a terminal", {{"BADGEPOINT_FORCE_DETACH", "1"}}, {true, false, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& process = platform.process();
        // Each case starts from HOME alone with no recorded launches, so nothing carries over
        // between cases; the arguments from the constructor stay in place.
        process.environment_ = {{"HOME", "/home/u"}};
        for (const auto& [k, v] : c.variables)
            process.environment_[k] = v;
        for (int fd = 0; fd < 3; ++fd)
            process.terminals_[fd] = c.terminals[static_cast<std::size_t>(fd)];
        process.launches.clear();
        EXPECT_EQ(relaunchEndsProcess(), c.relaunches);
        EXPECT_EQ(process.launches.size(), c.relaunches ? 1u : 0u);
    }
}

TEST_F(RelaunchTest, ChildGetsSameArgumentsWholeEnvironmentAndTheMarkerThenTerminalsAreHidden) {
    auto& process = platform.process();
    process.environment_["BADGEPOINT_FORCE_DETACH"] = "1";
    process.environment_["BADGEPOINT_DETACHED"] = "true"; // overwritten in the child
    ASSERT_TRUE(relaunchEndsProcess());

    ASSERT_EQ(process.launches.size(), 1u);
    const auto& launch = process.launches.front();
    EXPECT_EQ(launch.executable, "./VavedozaveDavi"); // as passed, relative stays relative
    // Only the arguments after the program name are passed as arguments; the name itself goes to
    // executable.
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"--one", "two words"}));
    // The child gets the whole environment, the force variable included, with only the marker set
    // to "1".
    Environment expected = process.environment_;
    expected["BADGEPOINT_DETACHED"] = "1";
    EXPECT_EQ(launch.environment, expected);

    // Each identifier is looked up once, in order, and every application found is hidden.
    EXPECT_EQ(platform.runningApplications().lookups,
              (std::vector<std::string>{"com.apple.Terminal", "com.googlecode.iterm2"}));
    EXPECT_EQ(platform.runningApplications().hidden,
              (std::vector<std::string>{"Terminal", "iTerm2 first", "iTerm2 second"}));
}

TEST_F(RelaunchTest, KeepTerminalStartsTheChildButHidesNothing) {
    auto& process = platform.process();
    process.environment_["BADGEPOINT_FORCE_DETACH"] = "1";
    process.environment_["BADGEPOINT_KEEP_TERMINAL"] = "1";
    ASSERT_TRUE(relaunchEndsProcess());
    EXPECT_EQ(process.launches.size(), 1u);
    EXPECT_TRUE(platform.runningApplications().hidden.empty());
}

TEST_F(RelaunchTest, FailedLaunchLeavesThisProcessAsTheApplication) {
    auto& process = platform.process();
    process.environment_["BADGEPOINT_FORCE_DETACH"] = "1";
    process.launchSucceeds = false;
    EXPECT_FALSE(relaunchEndsProcess());
    // The launch was attempted once; after it failed, no host lookup happened, so nothing was
    // hidden.
    EXPECT_EQ(process.launches.size(), 1u);
    EXPECT_TRUE(platform.runningApplications().lookups.empty());
}

TEST_F(RelaunchTest, NothingWithoutArgumentsOrEnvironment) {
    auto& process = platform.process();
    process.environment_["BADGEPOINT_FORCE_DETACH"] = "1";
    process.arguments_.clear();
    EXPECT_FALSE(relaunchEndsProcess());
    process.arguments_ = {"/bin/VavedozaveDavi"};
    // Clearing the environment also drops the force variable; neither call launches anything.
    process.environment_.clear();
    EXPECT_FALSE(relaunchEndsProcess());
    EXPECT_TRUE(process.launches.empty());
}

TEST_F(RelaunchTest, HidingReadsTheGivenEnvironment) {
    // The environment comes from the argument, not the simulated process: "TRUE" keeps every host
    // visible, while "yes" is not truthy, so all three are hidden.
    hideTerminalHostsIfNeeded({{"BADGEPOINT_KEEP_TERMINAL", "TRUE"}});
    EXPECT_TRUE(platform.runningApplications().hidden.empty());
    hideTerminalHostsIfNeeded({{"BADGEPOINT_KEEP_TERMINAL", "yes"}});
    EXPECT_EQ(platform.runningApplications().hidden.size(), 3u);
}

// --- The entry sequence and the termination signals -------------------------------------

class EntryTest : public TrayAppTest {
  protected:
    // The runtime and cape store are stored in fixture members before the app is built from them,
    // so both stay alive for as long as the fixture holds the app.
    ProcessEntry entry{[this] {
        runtime = std::make_unique<CGSRuntime>(server.resolver(), std::vector<std::string>{});
        capeStore = std::make_unique<CursorCapeStore>(std::nullopt);
        return std::make_unique<BadgepointTrayApp>(*runtime, capeStore.get());
    }};
};

TEST_F(EntryTest, SequenceInItsFixedOrder) {
    // A log left by an earlier run is removed before anything is logged.
    const auto logFile = AppLog::fileURL();
    // The stale line is written before run(); the check at the end shows the file was cleared
    // before the first new line.
    std::ofstream(logFile) << "stale line\n";

    EXPECT_EQ(entry.run(), 0);

    auto& application = platform.application();
    // The activation policy is recorded as 1, matching Accessory below. The first four watched
    // signals are SIGINT, SIGTERM, SIGHUP and SIGQUIT, followed by the other ending signals and
    // the faults, and run comes last.
    std::vector<std::string> expectedEvents{"setDelegate",    "setActivationPolicy 1", "watchSignal 2",
                                            "watchSignal 15", "watchSignal 1",         "watchSignal 3"};
    for (const int signal : otherEndingSignals())
        expectedEvents.push_back("watchSignal " + std::to_string(signal));
    for (const int signal : faultSignals())
        expectedEvents.push_back("watchSignal " + std::to_string(signal));
    expectedEvents.push_back("run");
    EXPECT_EQ(application.events, expectedEvents);
    EXPECT_EQ(application.delegate(), entry.delegate());
    EXPECT_EQ(application.activationPolicy, ActivationPolicy::Accessory);
    // run() launched the delegate: the first forced refresh happened.
    EXPECT_EQ(count("Apply requested trigger=launch force=true"), 1u);
    // Flushing first makes the file hold what the run logged before the first line is read.
    AppLog::flush();
    std::ifstream in(logFile);
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine.find("stale line"), std::string::npos);
}

TEST(OtherEndingSignals, AreTheSignalsThatEndTheProcessByDefaultButForTheFourAndTheFaults) {
    const auto others = otherEndingSignals();
    for (const int signal : {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                             SIGSTKFLT, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX})
        EXPECT_NE(std::find(others.begin(), others.end(), signal), others.end()) << strsignal(signal);
    // The four come first on their own; a fault keeps its default (the next launch cleans up);
    // what stops, continues or is ignored by default does not end the program.
    for (const int signal :
         {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGABRT, SIGSYS,
          SIGTRAP, SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG,  SIGWINCH})
        EXPECT_EQ(std::find(others.begin(), others.end(), signal), others.end()) << strsignal(signal);
}

TEST_F(EntryTest, EachSignalThatWouldEndTheProgramIsLoggedAndTerminatesOnce) {
    // The expected watch order is the four first, then the other ending signals, then the faults,
    // matching what installGracefulTerminationHandlers registers.
    std::vector<int> signals(kTerminationSignals.begin(), kTerminationSignals.end());
    const auto others = otherEndingSignals();
    signals.insert(signals.end(), others.begin(), others.end());
    const auto faults = faultSignals();
    signals.insert(signals.end(), faults.begin(), faults.end());
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        // A new platform per signal starts terminateRequests at 0 and hasTerminated false, so each
        // signal must cause exactly one termination on its own.
        sim::SimPlatform fresh;
        fresh.folders().root = temp.path();
        Platform::install(&fresh);
        installGracefulTerminationHandlers();
        EXPECT_EQ(fresh.application().watchedSignals, signals);
        log.clear();
        ASSERT_TRUE(fresh.application().deliverSignal(signal));
        EXPECT_EQ(log.messages(), (std::vector<std::string>{"Received signal " + std::to_string(signal) +
                                                            "; requesting graceful termination"}));
        EXPECT_EQ(fresh.application().terminateRequests, 1);
        EXPECT_TRUE(fresh.application().hasTerminated);
        // The fixture's platform is reinstalled before `fresh` is destroyed at the end of the
        // iteration.
        Platform::install(&platform);
    }
}

TEST_F(EntryTest, SignalsThatSomeoneElseIgnoresOrCatchesAreLeftAlone) {
    sim::SimPlatform fresh;
    fresh.folders().root = temp.path();
    // SIGPIPE ignored for the X connections, SIGUSR1 caught by a library; SIGTERM is one of the
    // four, which are always the program's.
    fresh.application().signalsHandledElsewhere = {SIGPIPE, SIGUSR1, SIGTERM};
    Platform::install(&fresh);
    installGracefulTerminationHandlers();
    const auto& watched = fresh.application().watchedSignals;
    EXPECT_EQ(std::find(watched.begin(), watched.end(), SIGPIPE), watched.end());
    EXPECT_EQ(std::find(watched.begin(), watched.end(), SIGUSR1), watched.end());
    EXPECT_NE(std::find(watched.begin(), watched.end(), SIGTERM), watched.end());
    EXPECT_NE(std::find(watched.begin(), watched.end(), SIGUSR2), watched.end());
    Platform::install(&platform);
}

TEST_F(EntryTest, SignalRunsTheTerminationHookInOrderExactlyOnce) {
    ASSERT_EQ(entry.run(), 0);
    auto& application = platform.application();
    // Advancing the clock and clearing the log first means the counts below see only the
    // termination.
    clock().advance(1.0);
    log.clear();

    const double before = clock().now();
    ASSERT_TRUE(application.deliverSignal(SIGTERM));
    // The second signal is still logged, but it does not run the termination hook again.
    ASSERT_TRUE(application.deliverSignal(SIGINT)); // a second signal finds termination done

    const auto messages = log.messages();
    const long received = indexOf("Received signal 15; requesting graceful termination");
    const long terminating = indexOf("VavedozaveDavi terminating; restoring original cursors");
    const long restored = indexOf("Termination restoreOriginal: true");
    ASSERT_GE(received, 0);
    EXPECT_GT(terminating, received);
    EXPECT_GT(restored, terminating);
    EXPECT_EQ(count("VavedozaveDavi terminating"), 1u);
    EXPECT_EQ(count("Received signal 2; requesting graceful termination"), 1u);
    // The hook spun the loop 0.15 s before returning.
    EXPECT_NEAR(clock().now() - before, 0.15, 1e-9);

    // Observer gone, timers gone: nothing refreshes any more.
    EXPECT_FALSE(platform.inputSources().hasObserver());
    // Without the poll timer and the input-source observer, the quiet switch below is never
    // noticed.
    EXPECT_FALSE(Peek::pollTimer(*entry.delegate()));
    log.clear();
    switchQuietly("xkb:ru");
    // Five seconds would be ample for a running poll timer to pick up the quiet switch, so a count
    // of zero shows polling has stopped.
    clock().advance(5.0);
    EXPECT_EQ(count("Apply requested"), 0u);
    EXPECT_EQ(count("State detected"), 0u);
}

} // namespace
} // namespace vd::test
