#pragma once
// The program's entry sequence over the installed platform: an optional detached relaunch, the
// log cleared, the application delegate created, the accessory policy, termination signals
// turned into orderly termination, and the event loop.

#include "platform/process.h"

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class BadgepointTrayApp;

// "1", or "true" in any letter case; an absent value is never truthy.
bool isTruthy(const std::string* value);

// Hands the run to a copy of this program detached from the terminal when asked to with
// BADGEPOINT_FORCE_DETACH; ends this process with status 0 once the copy has started.
// Returns when this process is to carry on as the application.
void relaunchDetachedIfNeeded();

// Hides the terminal applications (unless BADGEPOINT_KEEP_TERMINAL is truthy in
// `environment`).
void hideTerminalHostsIfNeeded(const Environment& environment);
inline constexpr std::array<const char*, 2> kTerminalHostBundleIdentifiers{"com.apple.Terminal",
                                                                           "com.googlecode.iterm2"};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT, in this order, then each of otherEndingSignals() and
// faultSignals() that nobody ignores or catches yet, each logged and turned into an orderly termination of
// the application.
void installGracefulTerminationHandlers();
inline constexpr std::array<int, 4> kTerminationSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The other signals whose default action ends the process (SIGUSR1, SIGALRM, SIGXCPU, the
// real-time signals...), in ascending order. Not among them: the signals of a fault
// (faultSignals()).
std::vector<int> otherEndingSignals();
// SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP, in ascending order: watched after
// the others, but only one another process sent with kill() ends the program in order; after
// a real fault nothing can be restored safely, the signal keeps its default effect, and the
// cursor guardian and the next launch put things back as after SIGKILL.
std::vector<int> faultSignals();

// Takes the one-copy lock of the installed platform. Nothing when this process is the one
// copy; otherwise the exit status after a line saying why: 0 when another copy already runs
// (its process id named on standard error and in the log), 1 when the lock cannot be taken.
std::optional<int> claimTheOnlyInstance();

class ProcessEntry {
  public:
    using DelegateFactory = std::function<std::unique_ptr<BadgepointTrayApp>()>;

    // The delegate is made by `makeDelegate` (by default over the shared cursor runtime and
    // cape store).
    explicit ProcessEntry(DelegateFactory makeDelegate = {});
    ~ProcessEntry();
    ProcessEntry(const ProcessEntry&) = delete;
    ProcessEntry& operator=(const ProcessEntry&) = delete;

    // Runs the entry sequence; returns 0 when the event loop returns, or the status of
    // claimTheOnlyInstance() when this copy is not to run.
    int run();

    // The one application delegate, alive from the entry sequence until this object goes.
    BadgepointTrayApp* delegate() const { return delegate_.get(); }

  private:
    DelegateFactory makeDelegate_;
    std::unique_ptr<BadgepointTrayApp> delegate_;
};

} // namespace vd
