#pragma once
// Time as a service: "now", repeating timers, one-shot timers and delayed work on the main
// queue. Everything scheduled here runs on the main thread, one task at a time; timers keep
// firing while a menu or a dialog is open.

#include <cstdint>
#include <functional>

namespace vd {

class Scheduler {
public:
    using TaskId = std::uint64_t; // 0 never names a task

    virtual ~Scheduler() = default;

    // Seconds on a clock that never goes back (virtual in the simulation).
    virtual double now() const = 0;
    // Milliseconds since the Unix epoch, for timestamps only.
    virtual std::int64_t wallClockMillis() const = 0;

    // Runs `action` every `interval` seconds until cancelled; the first run is one interval
    // from now.
    virtual TaskId scheduleRepeating(double interval, std::function<void()> action) = 0;
    // Runs `action` once, `delay` seconds from now (0 means: on the next turn of the loop).
    virtual TaskId scheduleOnce(double delay, std::function<void()> action) = 0;
    // Cancels a pending task; unknown or finished ids are ignored. A task may cancel itself.
    virtual void cancel(TaskId task) = 0;
    // Runs the main loop for `seconds`, serving due tasks (the spin before exit).
    virtual void runFor(double seconds) = 0;

    TaskId post(std::function<void()> action) { return scheduleOnce(0, std::move(action)); }
};

} // namespace vd
