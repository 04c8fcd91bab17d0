/*
 * Runs tasks in virtual time. Tasks sit in a map ordered by due time and then a sequence number,
 * and a second map from task id to that key lets cancel find them. Every new task enters through
 * add. advance takes the earliest task, moves the clock to its due time, re-arms it if it repeats,
 * and runs it.
 */
#include "platform/sim/sim_scheduler.h"

#include <cmath>

namespace vd::sim {

std::int64_t SimScheduler::wallClockMillis() const {
    // Seconds become milliseconds rounded to the nearest whole one: at now_ 2.5 the result is the
    // origin plus 2500.
    return wallOrigin_ + static_cast<std::int64_t>(std::llround(now_ * 1000.0));
}

Scheduler::TaskId SimScheduler::add(double due, double interval, std::function<void()> action) {
    const TaskId id = nextId_++;
    // The sequence number is never reused, so tasks with equal due times keep the order in which
    // they were scheduled.
    const Key key{due, sequence_++};
    tasks_.emplace(key, Task{id, interval, std::move(action)});
    keys_.emplace(id, key);
    return id;
}

Scheduler::TaskId SimScheduler::scheduleRepeating(double interval, std::function<void()> action) {
    // The negated test also catches NaN. An interval of 0 would be stored as a one-shot task, so
    // it is raised to 1e-4 to keep the task repeating.
    if (!(interval > 0))
        interval = 1e-4;
    return add(now_ + interval, interval, std::move(action));
}

Scheduler::TaskId SimScheduler::scheduleOnce(double delay, std::function<void()> action) {
    if (!(delay > 0))
        delay = 0;
    return add(now_ + delay, 0, std::move(action));
}

void SimScheduler::cancel(TaskId task) {
    const auto it = keys_.find(task);
    if (it == keys_.end())
        return;
    // Both maps are erased together. An unknown id, or a one-shot task that has already run, is
    // ignored.
    tasks_.erase(it->second);
    keys_.erase(it);
}

bool SimScheduler::isPending(TaskId task) const {
    return keys_.count(task) != 0;
}

double SimScheduler::nextDueTime() const {
    return tasks_.empty() ? -1.0 : tasks_.begin()->first.first;
}

void SimScheduler::advance(double seconds) {
    // A negative step counts as 0, so time never goes back.
    const double until = now_ + (seconds > 0 ? seconds : 0);
    // A small tolerance so that sums of decimal intervals land on their due times.
    constexpr double kEpsilon = 1e-9;
    // The earliest entry is read again on each pass, so tasks that an action adds inside the
    // window also run in this call.
    while (!tasks_.empty() && tasks_.begin()->first.first <= until + kEpsilon) {
        auto node = tasks_.extract(tasks_.begin());
        Task task = std::move(node.mapped());
        const double due = node.key().first;
        keys_.erase(task.id);
        if (due > now_)
            now_ = due;
        if (task.interval > 0) {
            // Re-arm before running, so that the action can cancel its own timer.
            const Key key{due + task.interval, sequence_++};
            keys_.emplace(task.id, key);
            // The action is copied before the task moves into the map. If the action cancels
            // itself, erasing the entry does not destroy the function that is running.
            auto action = task.action;
            tasks_.emplace(key, std::move(task));
            action();
        } else {
            task.action();
        }
    }
    // The clock reaches until even when nothing was due.
    if (until > now_)
        now_ = until;
}

} // namespace vd::sim
