#pragma once
// The application object: its delegate, its activation policy, the main event loop, orderly
// termination, and POSIX signals turned into main-loop events.

#include <functional>

namespace vd {

// The two hooks the application calls on its delegate, both on the main thread.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    // Once, when the event loop starts, before any other event is served.
    virtual void applicationDidFinishLaunching() = 0;
    // Once, when the application terminates for any reason; the loop ends when it returns.
    virtual void applicationWillTerminate() = 0;
    // Once, when the process ends from inside the loop without an orderly termination that ran
    // to its end (the toolkit exits when its display connection breaks, also in the middle of
    // will-terminate). The loop and the display are gone: only work on files and memory can be
    // done. Nothing by default.
    virtual void applicationWillExitAbruptly() {}
};

// How the application presents itself: a regular one with a Dock icon and a main menu, an
// accessory (a status item only), or a background one.
enum class ActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

class Application {
  public:
    virtual ~Application() = default;

    // The delegate is held weakly; the caller keeps it alive while the loop runs.
    virtual void setDelegate(ApplicationDelegate* delegate) = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;

    // Calls the delegate's did-finish-launching hook, then serves timers, delayed work and
    // signals on the calling (main) thread until the application terminates.
    virtual void run() = 0;

    // Orderly termination: the delegate's will-terminate hook runs exactly once, however often
    // this is asked for, and then the event loop ends (run returns).
    virtual void terminate() = 0;

    // From now on `signal` no longer has its default effect; each time it arrives, `handler`
    // runs on the main thread as an ordinary loop event (never in signal context). One
    // handler per signal; a later call replaces it.
    virtual void watchSignal(int signal, std::function<void()> handler) = 0;
    // Whether `signal` still has its default effect in this process: neither ignored nor
    // caught, whether by this program, a library in it or the parent that started it.
    virtual bool hasDefaultSignalAction(int signal) const = 0;
};

} // namespace vd
