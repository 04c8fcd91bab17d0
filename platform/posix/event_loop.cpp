/*
 * Runs timers and delayed work on a monotonic clock, serving POSIX signals from a self-pipe
 * between them. Tasks sit in a map ordered by (due time, sequence), and a second map from task id
 * to that key lets cancel find them. Each turn dispatches arrived signals, then runs the tasks due
 * at the start of the turn, then polls the signal pipe until the next due time or deadline. run()
 * repeats turns until terminate() sets stopRequested_, while runFor() ignores that flag and stops
 * at its own deadline.
 */
#include "platform/posix/event_loop.h"

#include <poll.h>

#include <chrono>
#include <climits>
#include <cmath>

namespace vd {

namespace {

std::int64_t monotonicNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// now() counts seconds from construction, so it starts near zero.
PosixEventLoop::PosixEventLoop() : clockOrigin_(monotonicNanos()) {}

PosixEventLoop::~PosixEventLoop() = default;

double PosixEventLoop::now() const {
    // Example: 1,500,000,000 ns past the origin gives 1.5 seconds.
    return static_cast<double>(monotonicNanos() - clockOrigin_) / 1e9;
}

std::int64_t PosixEventLoop::wallClockMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The sequence number breaks ties between equal due times, so tasks due together run in the order
// they were added.
Scheduler::TaskId PosixEventLoop::add(double due, double interval, std::function<void()> action) {
    const TaskId id = nextId_++;
    const Key key{due, sequence_++};
    tasks_.emplace(key, Task{id, interval, std::move(action)});
    keys_.emplace(id, key);
    return id;
}

Scheduler::TaskId PosixEventLoop::scheduleRepeating(double interval, std::function<void()> action) {
    // Zero, negative and NaN intervals all fail this test and become 0.1 ms.
    if (!(interval > 0))
        interval = 1e-4;
    return add(now() + interval, interval, std::move(action));
}

Scheduler::TaskId PosixEventLoop::scheduleOnce(double delay, std::function<void()> action) {
    // A negative or NaN delay makes the task due at once, run in the next turn.
    if (!(delay > 0))
        delay = 0;
    return add(now() + delay, 0, std::move(action));
}

void PosixEventLoop::cancel(TaskId task) {
    const auto it = keys_.find(task);
    // An unknown id, or a one-shot task that has already started, leaves nothing to cancel.
    if (it == keys_.end())
        return;
    tasks_.erase(it->second);
    keys_.erase(it);
}

void PosixEventLoop::runFor(double seconds) {
    // The deadline is checked only after a turn, so runFor(0) still serves one turn; passing false
    // keeps a pending stop request from cutting it short.
    const double deadline = now() + (seconds > 0 ? seconds : 0);
    for (;;) {
        serveOnce(false);
        if (now() >= deadline)
            return;
        waitForWork(deadline);
    }
}

void PosixEventLoop::run() {
    // Once terminate() has run, run() returns without notifying the delegate.
    if (terminating_)
        return;
    running_ = true;
    if (delegate_)
        delegate_->applicationDidFinishLaunching();
    while (!stopRequested_) {
        serveOnce(true);
        // A stop requested by a signal handler or task ends the loop here, without waiting in
        // poll.
        if (stopRequested_)
            break;
        waitForWork(std::nullopt);
    }
    running_ = false;
}

void PosixEventLoop::terminate() {
    if (terminating_)
        return;
    terminating_ = true;
    if (delegate_)
        delegate_->applicationWillTerminate();
    stopRequested_ = true;
}

void PosixEventLoop::watchSignal(int signal, std::function<void()> handler) {
    signals_.watch(signal, std::move(handler));
}

void PosixEventLoop::serveOnce(bool stopOnRequest) {
    signals_.dispatch();
    if (stopOnRequest && stopRequested_)
        return;
    runDueTasks(stopOnRequest);
}

void PosixEventLoop::runDueTasks(bool stopOnRequest) {
    // Only what is due at the start of the turn and was scheduled before it: work that keeps
    // posting itself cannot starve the signals.
    const double turnTime = now();
    // Tasks added during this turn get a sequence at or above this value, so they wait for the
    // next turn.
    const std::uint64_t turnSequence = sequence_;
    while (!tasks_.empty()) {
        if (stopOnRequest && stopRequested_)
            return;
        const auto first = tasks_.begin();
        if (first->first.first > turnTime || first->first.second >= turnSequence)
            return;
        auto node = tasks_.extract(first);
        Task task = std::move(node.mapped());
        // The id is unmapped before the action runs, so a one-shot task that cancels itself has no
        // effect.
        keys_.erase(task.id);
        if (task.interval > 0) {
            // Re-arm before running, so that the action can cancel its own timer. Firings
            // missed while the loop was busy are skipped, not made up.
            double next = node.key().first + task.interval;
            // Example: interval 1, due at 10, turn at 12.5: next would be 11, already past, so it
            // becomes 13.5.
            if (next <= turnTime)
                next = turnTime + task.interval;
            const Key key{next, sequence_++};
            keys_.emplace(task.id, key);
            // The action runs from this copy, so cancelling its own timer erases the stored task
            // without destroying the function that is running.
            auto action = task.action;
            tasks_.emplace(key, std::move(task));
            action();
        } else {
            task.action();
        }
    }
}

void PosixEventLoop::waitForWork(std::optional<double> deadline) {
    std::optional<double> wakeAt = deadline;
    if (!tasks_.empty()) {
        const double due = tasks_.begin()->first.first;
        if (!wakeAt || due < *wakeAt)
            wakeAt = due;
    }
    int timeoutMillis = -1;
    if (wakeAt) {
        const double remaining = *wakeAt - now();
        // The next task is already due, so the loop returns at once without polling.
        if (remaining <= 0)
            return;
        // Rounding up keeps poll from waking before the due time: 0.4 ms remaining becomes a 1 ms
        // timeout.
        const double millis = std::ceil(remaining * 1000.0);
        timeoutMillis = millis >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(millis);
    }
    pollfd descriptor{signals_.readFd(), POLLIN, 0};
    ::poll(&descriptor, 1, timeoutMillis); // EINTR or a timeout: the next turn sorts it out
}

} // namespace vd
