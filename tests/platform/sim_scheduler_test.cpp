/*
 * Checks a scheduler that runs work only when advance moves its virtual clock, in due-time order,
 * with repeating tasks returning each period and running tasks free to cancel themselves or post
 * more work.
 */
#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace vd::sim {
namespace {

TEST(SimScheduler, RunsTimersAndDelayedWorkInVirtualTimeOrder) {
    SimScheduler s;
    std::vector<std::string> seen;
    const auto poll = s.scheduleRepeating(0.25, [&] { seen.push_back("poll@" + std::to_string(s.now())); });
    s.scheduleOnce(0.45, [&] { seen.push_back("once@" + std::to_string(s.now())); });
    s.advance(0.6);
    // Polls fall due at 0.25 and 0.5 with the one-off at 0.45 between; the next poll, 0.75, lies
    // past 0.6.
    EXPECT_EQ(seen, (std::vector<std::string>{"poll@0.250000", "once@0.450000", "poll@0.500000"}));
    EXPECT_DOUBLE_EQ(s.now(), 0.6);
    s.cancel(poll);
    s.advance(10);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(SimScheduler, TaskMayCancelItselfAndScheduleMore) {
    SimScheduler s;
    int runs = 0;
    Scheduler::TaskId id = 0;
    id = s.scheduleRepeating(1.0, [&] {
        if (++runs == 2) {
            s.cancel(id);
            s.post([&] { runs += 10; });
        }
    });
    s.advance(5);
    // Runs at 1 and 2; the task posted at 2 adds 10 within the same advance, and nothing runs at
    // 3.
    EXPECT_EQ(runs, 12);
}

TEST(SimScheduler, SameDueTimeRunsInSchedulingOrderAndSumsOfDecimalsLand) {
    SimScheduler s;
    std::vector<int> order;
    s.scheduleOnce(0.1, [&] { order.push_back(1); });
    s.scheduleOnce(0.1, [&] { order.push_back(2); });
    s.advance(0.05);
    s.advance(0.05);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace vd::sim
