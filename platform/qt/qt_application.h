#pragma once
// The application shell on Qt's event loop: the application object (a QApplication without
// windows or taskbar entry that keeps running when its last window closes), time and timers
// on Qt timers, POSIX signals turned into loop events, orderly termination, and descriptors
// watched for readability. Qt timers also fire while a menu or a modal dialog runs its own
// loop, so nothing here stops while the user looks at the menu.
//
// Everything runs on the thread that made this object (the main thread).

#include "platform/application.h"
#include "platform/posix/signal_pipe.h"
#include "platform/scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace vd::qt {

class QtApplication final : public Scheduler, public Application {
  public:
    // Makes the QApplication when there is none yet. One object of this class at a time.
    QtApplication();
    // Puts back the signal handling found before each watchSignal; stops every timer.
    ~QtApplication() override;
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    // Whether the Qt application object can show widgets (menus, dialogs, tray icons): false
    // when some other code made a plain GUI application first.
    static bool hasWidgets();

    // --- Scheduler ---------------------------------------------------------------------
    double now() const override;
    std::int64_t wallClockMillis() const override;
    // Precise timers, rounded up to whole milliseconds so that they never fire early.
    TaskId scheduleRepeating(double interval, std::function<void()> action) override;
    TaskId scheduleOnce(double delay, std::function<void()> action) override;
    void cancel(TaskId task) override;
    // Serves events (timers, signals, watched descriptors, input) until `seconds` have passed;
    // at least one turn. Also works while the application is quitting.
    void runFor(double seconds) override;

    // --- Application ---------------------------------------------------------------------
    void setDelegate(ApplicationDelegate* delegate) override { delegate_ = delegate; }
    // Recorded only: a tray program never has a taskbar entry or a main menu here.
    void setActivationPolicy(ActivationPolicy policy) override { activationPolicy_ = policy; }
    // Calls the did-finish-launching hook, then runs Qt's event loop until terminate(). Should
    // the process exit while the loop runs (Qt calls exit() when its X11 connection breaks),
    // the delegate's exit-abruptly hook runs from the process's exit handlers.
    void run() override;
    // Runs the will-terminate hook exactly once, then ends every running event loop (a modal
    // dialog's too). Qt's own quit (the session ending) reaches this as well.
    void terminate() override;
    // The signal handler only writes the number into a pipe that the loop watches.
    void watchSignal(int signal, std::function<void()> handler) override;
    bool hasDefaultSignalAction(int signal) const override { return SignalPipe::hasDefaultAction(signal); }

    std::optional<ActivationPolicy> activationPolicy() const { return activationPolicy_; }
    bool hasTerminated() const { return terminating_; }
    std::size_t pendingCount() const;

    // --- Descriptors ---------------------------------------------------------------------
    // Calls `onReadable` on the main loop whenever `fd` has data to read, until the returned
    // object goes.
    class Watch {
      public:
        virtual ~Watch() = default;
    };
    std::unique_ptr<Watch> watchReadable(int fd, std::function<void()> onReadable);
    // Runs `hook` every time the loop is about to wait (for work that must be done before
    // blocking, such as events a connection already read into its own queue). One hook; an
    // empty function removes it.
    void setBeforeWaiting(std::function<void()> hook);

  private:
    struct Impl;
    static void onProcessExit();

    std::unique_ptr<Impl> impl_;
    ApplicationDelegate* delegate_ = nullptr;
    std::optional<ActivationPolicy> activationPolicy_;
    bool stopRequested_ = false;
    bool terminating_ = false;
};

} // namespace vd::qt
