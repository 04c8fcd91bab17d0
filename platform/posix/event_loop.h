#pragma once
// The main event loop in real time: timers on a monotonic clock, delayed work, the application
// object's run and orderly termination, and POSIX signals delivered as loop events through a
// self-pipe. Everything runs on the thread that calls run() or runFor(); nothing here may be
// used from another thread except the clocks.

#include "platform/application.h"
#include "platform/posix/signal_pipe.h"
#include "platform/scheduler.h"

#include <map>
#include <optional>
#include <utility>

namespace vd {

class PosixEventLoop final : public Scheduler, public Application {
  public:
    PosixEventLoop();
    // Puts back the signal handling found before each watchSignal.
    ~PosixEventLoop() override;
    PosixEventLoop(const PosixEventLoop&) = delete;
    PosixEventLoop& operator=(const PosixEventLoop&) = delete;

    // --- Scheduler ---------------------------------------------------------------------
    double now() const override;
    std::int64_t wallClockMillis() const override;
    TaskId scheduleRepeating(double interval, std::function<void()> action) override;
    TaskId scheduleOnce(double delay, std::function<void()> action) override;
    void cancel(TaskId task) override;
    // Serves signals and due tasks until `seconds` have passed; at least one turn even for 0.
    // May be nested inside a task (the spin before exit).
    void runFor(double seconds) override;

    // --- Application ---------------------------------------------------------------------
    void setDelegate(ApplicationDelegate* delegate) override { delegate_ = delegate; }
    // Recorded only: this host has no Dock and no main menu.
    void setActivationPolicy(ActivationPolicy policy) override { activationPolicy_ = policy; }
    void run() override;
    void terminate() override;
    // Installs a handler that only writes the signal number into the loop's pipe; the loop
    // reads it and runs `handler` on its own thread.
    void watchSignal(int signal, std::function<void()> handler) override;
    bool hasDefaultSignalAction(int signal) const override { return SignalPipe::hasDefaultAction(signal); }

    std::optional<ActivationPolicy> activationPolicy() const { return activationPolicy_; }
    bool hasTerminated() const { return terminating_; }
    std::size_t pendingCount() const { return tasks_.size(); }

  private:
    struct Task {
        TaskId id;
        double interval; // > 0 for repeating tasks
        std::function<void()> action;
    };
    using Key = std::pair<double, std::uint64_t>; // due time, sequence

    TaskId add(double due, double interval, std::function<void()> action);
    // One turn: the signals that arrived, then every task due by now.
    void serveOnce(bool stopOnRequest);
    void runDueTasks(bool stopOnRequest);
    // Waits for a signal or the next due task, at most until `deadline` (nothing: no limit).
    void waitForWork(std::optional<double> deadline);

    SignalPipe signals_;
    std::int64_t clockOrigin_ = 0; // monotonic nanoseconds at construction

    std::uint64_t sequence_ = 0;
    TaskId nextId_ = 1;
    std::map<Key, Task> tasks_;
    std::map<TaskId, Key> keys_;

    ApplicationDelegate* delegate_ = nullptr;
    std::optional<ActivationPolicy> activationPolicy_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool terminating_ = false;
};

} // namespace vd
