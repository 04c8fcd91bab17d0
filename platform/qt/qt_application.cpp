#include "platform/qt/qt_application.h"

#include "platform/posix/signal_pipe.h"
#include "platform/qt/qt_runtime.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace vd::qt {

namespace {

// The shell whose event loop is running, for the process's exit handlers.
std::atomic<QtApplication*> runningShell{nullptr};

std::int64_t monotonicNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whole milliseconds for a Qt timer, rounded up so that it never fires before `seconds`.
int timerMillis(double seconds) {
    if (!(seconds > 0))
        return 0;
    const double millis = std::ceil(seconds * 1000.0);
    return millis >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(millis);
}

class NotifierWatch final : public QtApplication::Watch {
  public:
    NotifierWatch(int fd, QObject* parent, std::function<void()> onReadable)
        : notifier_(new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, parent)) {
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [onReadable = std::move(onReadable)] { onReadable(); });
    }
    ~NotifierWatch() override {
        // The watch may go from inside its own callback: stop now, delete on a later turn.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    NotifierWatch(const NotifierWatch&) = delete;
    NotifierWatch& operator=(const NotifierWatch&) = delete;

  private:
    QSocketNotifier* notifier_;
};

} // namespace

struct QtApplication::Impl {
    QObject context; // parent of every timer and notifier
    std::map<TaskId, QTimer*> timers;
    TaskId nextId = 1;
    std::int64_t clockOrigin = monotonicNanos();

    SignalPipe signalPipe;
    std::unique_ptr<QtApplication::Watch> signalWatch;

    std::function<void()> beforeWaiting;
    QMetaObject::Connection beforeWaitingConnection;
    QMetaObject::Connection quitConnection;

    // Takes the timer out of the table; it is deleted on a later turn (it may be the one
    // whose timeout is running now).
    void retire(TaskId id) {
        const auto it = timers.find(id);
        if (it == timers.end())
            return;
        QTimer* timer = it->second;
        timers.erase(it);
        timer->stop();
        timer->deleteLater();
    }
};

QtApplication::QtApplication() : impl_(std::make_unique<Impl>()) {
    ensureGuiApplication();
    QGuiApplication::setQuitOnLastWindowClosed(false);

    impl_->signalWatch = watchReadable(impl_->signalPipe.readFd(), [this] { impl_->signalPipe.dispatch(); });

    // Qt's own way out (the session ending) takes the same orderly path.
    impl_->quitConnection = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                             &impl_->context, [this] { terminate(); });
}

QtApplication::~QtApplication() {
    QtApplication* self = this;
    runningShell.compare_exchange_strong(self, nullptr);
    QObject::disconnect(impl_->quitConnection);
    QObject::disconnect(impl_->beforeWaitingConnection);
    for (auto& [id, timer] : impl_->timers)
        timer->stop();
    impl_->timers.clear();
    impl_->signalWatch.reset();
    // The context, and with it every timer and notifier still alive, goes with impl_.
}

bool QtApplication::hasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

double QtApplication::now() const {
    return static_cast<double>(monotonicNanos() - impl_->clockOrigin) / 1e9;
}

std::int64_t QtApplication::wallClockMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Scheduler::TaskId QtApplication::scheduleRepeating(double interval, std::function<void()> action) {
    const TaskId id = impl_->nextId++;
    auto* timer = new QTimer(&impl_->context);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(false);
    timer->setInterval(std::max(1, timerMillis(interval)));
    QObject::connect(timer, &QTimer::timeout, &impl_->context, [action = std::move(action)] {
        auto run = action; // the action may cancel its own timer
        run();
    });
    impl_->timers.emplace(id, timer);
    timer->start();
    return id;
}

Scheduler::TaskId QtApplication::scheduleOnce(double delay, std::function<void()> action) {
    const TaskId id = impl_->nextId++;
    auto* timer = new QTimer(&impl_->context);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(true);
    timer->setInterval(timerMillis(delay));
    QObject::connect(timer, &QTimer::timeout, &impl_->context, [this, id, action = std::move(action)] {
        auto run = action;
        impl_->retire(id);
        run();
    });
    impl_->timers.emplace(id, timer);
    timer->start();
    return id;
}

void QtApplication::cancel(TaskId task) {
    impl_->retire(task);
}

std::size_t QtApplication::pendingCount() const {
    return impl_->timers.size();
}

void QtApplication::runFor(double seconds) {
    const double deadline = now() + (seconds > 0 ? seconds : 0);
    // Wakes the wait below at the deadline even when nothing else happens. Plain event
    // processing rather than a nested QEventLoop::exec, which returns at once while the
    // application is quitting.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(timerMillis(seconds));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtApplication::run() {
    if (terminating_)
        return;
    // Before the launch: the launch already changes what the user has (the Accessibility
    // values, the cursors), and the display's connection can break while it runs, which ends
    // the process through exit() from inside the toolkit.
    static std::once_flag exitHandlerInstalled;
    std::call_once(exitHandlerInstalled, [] { std::atexit(&QtApplication::onProcessExit); });
    runningShell.store(this);
    if (delegate_)
        delegate_->applicationDidFinishLaunching();
    if (!stopRequested_)
        QCoreApplication::exec();
    QtApplication* self = this;
    runningShell.compare_exchange_strong(self, nullptr);
}

void QtApplication::onProcessExit() {
    // An exit from inside the orderly termination (the display's connection ending the process
    // while the cursors are restored) still gets the abrupt path: the termination never finished.
    QtApplication* shell = runningShell.exchange(nullptr);
    if (!shell)
        return;
    shell->terminating_ = true;
    shell->stopRequested_ = true;
    if (shell->delegate_)
        shell->delegate_->applicationWillExitAbruptly();
}

void QtApplication::terminate() {
    if (terminating_)
        return;
    terminating_ = true;
    if (delegate_)
        delegate_->applicationWillTerminate();
    // Done in order: an exit from here on needs nothing from the exit handlers.
    QtApplication* self = this;
    runningShell.compare_exchange_strong(self, nullptr);
    stopRequested_ = true;
    // Ends the main loop and every loop nested in it (an open dialog's, a menu's).
    QCoreApplication::exit(0);
}

void QtApplication::watchSignal(int signal, std::function<void()> handler) {
    impl_->signalPipe.watch(signal, std::move(handler));
}

std::unique_ptr<QtApplication::Watch> QtApplication::watchReadable(int fd, std::function<void()> onReadable) {
    return std::make_unique<NotifierWatch>(fd, &impl_->context, std::move(onReadable));
}

void QtApplication::setBeforeWaiting(std::function<void()> hook) {
    QObject::disconnect(impl_->beforeWaitingConnection);
    impl_->beforeWaiting = std::move(hook);
    if (!impl_->beforeWaiting)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        impl_->beforeWaitingConnection =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &impl_->context, [this] {
                auto hook = impl_->beforeWaiting;
                if (hook)
                    hook();
            });
}

} // namespace vd::qt
