#pragma once
// Virtual time: nothing runs until a test advances the clock. Tasks due at the same moment
// run in the order they were scheduled.

#include "platform/scheduler.h"

#include <map>
#include <utility>

namespace vd::sim {

class SimScheduler final : public Scheduler {
public:
    double now() const override { return now_; }
    std::int64_t wallClockMillis() const override;
    TaskId scheduleRepeating(double interval, std::function<void()> action) override;
    TaskId scheduleOnce(double delay, std::function<void()> action) override;
    void cancel(TaskId task) override;
    void runFor(double seconds) override { advance(seconds); }

    // Moves virtual time forward by `seconds`, running every task that falls due, in order.
    void advance(double seconds);
    // Runs what is due now (delay 0) without moving the clock.
    void runDue() { advance(0); }
    // Pending tasks (timers and delayed work).
    std::size_t pendingCount() const { return tasks_.size(); }
    bool isPending(TaskId task) const;
    // The due time of the earliest pending task, or a negative value when there is none.
    double nextDueTime() const;
    // Wall clock at virtual time 0 (milliseconds since the Unix epoch).
    void setWallClockOrigin(std::int64_t millis) { wallOrigin_ = millis; }

private:
    struct Task {
        TaskId id;
        double interval; // > 0 for repeating tasks
        std::function<void()> action;
    };
    using Key = std::pair<double, std::uint64_t>; // due time, sequence

    TaskId add(double due, double interval, std::function<void()> action);

    double now_ = 0;
    std::int64_t wallOrigin_ = 1'796'000'000'000; // a fixed day in late 2026
    std::uint64_t sequence_ = 0;
    TaskId nextId_ = 1;
    std::map<Key, Task> tasks_;
    std::map<TaskId, Key> keys_;
};

} // namespace vd::sim
