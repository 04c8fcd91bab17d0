#include "platform/posix/event_loop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vd {
namespace {

TEST(PosixEventLoop, DueTasksRunInOrderAndCancelledOnesNever) {
    PosixEventLoop loop;
    std::vector<std::string> seen;
    loop.scheduleOnce(0.004, [&] { seen.push_back("late"); });
    loop.post([&] { seen.push_back("first"); });
    const auto dropped = loop.post([&] { seen.push_back("cancelled"); });
    loop.scheduleOnce(0.001, [&] { seen.push_back("early"); });
    loop.post([&] { seen.push_back("second"); });
    loop.cancel(dropped);
    loop.cancel(9999); // unknown ids are ignored
    loop.runFor(0.02);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "early", "late"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(PosixEventLoop, RepeatingTimerCanCancelItselfAndWorkPostedByWorkWaitsForTheNextTurn) {
    PosixEventLoop loop;
    int ticks = 0;
    Scheduler::TaskId timer = 0;
    timer = loop.scheduleRepeating(0.001, [&] {
        if (++ticks == 3)
            loop.cancel(timer);
    });
    loop.runFor(0.05);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(loop.pendingCount(), 0u);

    int reposts = 0;
    std::function<void()> repost = [&] {
        ++reposts;
        loop.post(repost);
    };
    loop.post(repost);
    loop.runFor(0); // one turn: the work it posts is left for the next
    EXPECT_EQ(reposts, 1);
}

class RecordingDelegate final : public ApplicationDelegate {
  public:
    explicit RecordingDelegate(PosixEventLoop& loop) : loop_(loop) {}
    void applicationDidFinishLaunching() override {
        events.push_back("launched");
        loop_.post([this] {
            events.push_back("terminate requested");
            loop_.terminate();
            loop_.terminate();
        });
    }
    void applicationWillTerminate() override {
        events.push_back("will terminate");
        loop_.post([this] { events.push_back("served during the spin"); });
        loop_.runFor(0.01);
        events.push_back("spin done");
    }
    std::vector<std::string> events;

  private:
    PosixEventLoop& loop_;
};

TEST(PosixEventLoop, RunLaunchesThenTerminationRunsTheHookOnceAndEndsTheLoop) {
    PosixEventLoop loop;
    RecordingDelegate delegate(loop);
    loop.setDelegate(&delegate);
    loop.setActivationPolicy(ActivationPolicy::Accessory);
    loop.scheduleRepeating(0.001, [] {}); // a timer that keeps running does not keep the loop
    loop.run();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"launched", "terminate requested", "will terminate",
                                                         "served during the spin", "spin done"}));
    EXPECT_TRUE(loop.hasTerminated());
    EXPECT_EQ(loop.activationPolicy(), ActivationPolicy::Accessory);

    // Once terminated, the loop does not start again.
    delegate.events.clear();
    loop.run();
    EXPECT_TRUE(delegate.events.empty());
}

TEST(PosixEventLoop, SignalsArriveAsLoopEventsAndTheOldHandlingComesBack) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &before), 0);
    {
        PosixEventLoop loop;
        int delivered = 0;
        loop.watchSignal(SIGUSR1, [&] { ++delivered; });
        ASSERT_EQ(::raise(SIGUSR1), 0); // would end the process with default handling
        ASSERT_EQ(::raise(SIGUSR1), 0);
        EXPECT_EQ(delivered, 0); // not in signal context
        loop.runFor(0);
        EXPECT_EQ(delivered, 2);

        // A terminating handler ends run().
        loop.watchSignal(SIGUSR1, [&] { loop.terminate(); });
        loop.post([] { ::raise(SIGUSR1); });
        loop.run();
        EXPECT_TRUE(loop.hasTerminated());
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A fault signal is an ending request only when another process sent it with kill(); one the
// process raised itself (abort(), a fault) keeps its default effect. Each case runs in a child.
TEST(PosixEventLoopDeathTest, AFaultSignalIsHandledOnlyWhenSentWithKill) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto endsInOrderOrNot = [](int signal, bool sentWithKill) {
        PosixEventLoop loop;
        loop.watchSignal(signal, [] { std::_Exit(7); });
        if (sentWithKill)
            ::kill(::getpid(), signal); // si_code SI_USER, as from another process
        else
            ::raise(signal); // si_code SI_TKILL, as abort() sends it
        loop.runFor(0);
        std::_Exit(3);
    };
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(endsInOrderOrNot(signal, true), ::testing::ExitedWithCode(7), "");
        EXPECT_EXIT(endsInOrderOrNot(signal, false), ::testing::KilledBySignal(signal), "");
    }
    // abort() itself.
    EXPECT_EXIT(
        {
            PosixEventLoop loop;
            loop.watchSignal(SIGABRT, [] { std::_Exit(7); });
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST(PosixEventLoop, ClocksMoveForward) {
    PosixEventLoop loop;
    const double start = loop.now();
    loop.runFor(0.002);
    EXPECT_GE(loop.now(), start + 0.002);
    EXPECT_GT(loop.wallClockMillis(), 1'600'000'000'000); // after 2020
}

} // namespace
} // namespace vd
