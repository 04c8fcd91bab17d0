/*
 * Runs the process's startup. It may first hand the run to a detached copy and exit. Next it
 * checks that only one copy runs, and stops with a status if this copy must not. It then clears
 * the log, creates and installs the application delegate, sets the accessory policy, turns ending
 * signals into an orderly terminate() and enters the event loop. The process, environment,
 * instance lock, running applications and application all come from Platform::current(). Signal
 * handlers only log and call terminate, so every watched signal ends through the application's own
 * termination path.
 */
#include "app/process_entry.h"

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "platform/platform.h"
#include "platform/translations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace vd {

bool isTruthy(const std::string* value) {
    if (!value)
        return false;
    // Only the lowered copy is compared with "true", and the original with "1". So "TRUE" and
    // "True" count as truthy, while " 1" or "yes" do not, because nothing is trimmed.
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return *value == "1" || lower == "true";
}

void relaunchDetachedIfNeeded() {
    Process& process = Platform::current().process();
    const Environment& environment = process.environment();
    // Each guard below returns, and so keeps this process as the application, unless every
    // condition for detaching holds.
    if (environment.empty())
        return;
    if (!isTruthy(process.variable("BADGEPOINT_FORCE_DETACH")))
        return;
    // The child gets BADGEPOINT_DETACHED=1 below, so this check keeps the detached copy from
    // relaunching itself again.
    if (const std::string* detached = process.variable("BADGEPOINT_DETACHED"); detached && *detached == "1")
        return;
    if (isTruthy(process.variable("BADGEPOINT_NO_DETACH")))
        return;
    // At least one of standard input, output or error must be a terminal. Otherwise there is
    // nothing to detach from.
    if (!process.isTerminal(0) && !process.isTerminal(1) && !process.isTerminal(2))
        return;

    const auto& arguments = process.arguments();
    if (arguments.empty())
        return;
    // The first argument is used as the path to launch. The rest are passed on unchanged.
    const std::string& executable = arguments.front();
    const std::vector<std::string> childArguments(arguments.begin() + 1, arguments.end());
    Environment childEnvironment = environment;
    childEnvironment["BADGEPOINT_DETACHED"] = "1";

    // A child that cannot be started is not reported: this process becomes the application.
    if (!process.launchDetached(executable, childArguments, childEnvironment))
        return;
    // Hiding happens only after the child has started, and uses this process's environment, which
    // does not have BADGEPOINT_DETACHED set.
    hideTerminalHostsIfNeeded(environment);
    process.exit(0);
}

void hideTerminalHostsIfNeeded(const Environment& environment) {
    const auto keep = environment.find("BADGEPOINT_KEEP_TERMINAL");
    if (keep != environment.end() && isTruthy(&keep->second))
        return;
    RunningApplications& running = Platform::current().runningApplications();
    // Every running instance of each listed bundle identifier is hidden, not only the one that
    // started this process.
    for (const char* bundleIdentifier : kTerminalHostBundleIdentifiers)
        for (const auto& application : running.runningApplications(bundleIdentifier))
            application->hide();
}

std::vector<int> otherEndingSignals() {
    // The signals under #ifdef and the real-time range exist only on some platforms. Sorting and
    // unique() leave each number once, in ascending order, even if two names share a number.
    std::vector<int> signals{SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGIO
    signals.push_back(SIGIO);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
#endif
    std::sort(signals.begin(), signals.end());
    signals.erase(std::unique(signals.begin(), signals.end()), signals.end());
    return signals;
}

std::vector<int> faultSignals() {
    std::vector<int> signals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
    std::sort(signals.begin(), signals.end());
    return signals;
}

void installGracefulTerminationHandlers() {
    Application& application = Platform::current().application();
    // The handler captures only the signal number and looks up the application again when the
    // signal arrives. It logs the signal and then asks for termination.
    const auto watch = [&application](int signal) {
        application.watchSignal(signal, [signal] {
            AppLog::info("Received signal " + std::to_string(signal) + "; requesting graceful termination");
            Platform::current().application().terminate();
        });
    };
    // The four termination signals are watched unconditionally, whatever handler or disposition
    // they had before.
    for (const int signal : kTerminationSignals)
        watch(signal);
    // A signal someone already ignores (SIGPIPE on the X connections) or catches does not end
    // the process and is left as it is.
    for (const int signal : otherEndingSignals())
        if (application.hasDefaultSignalAction(signal))
            watch(signal);
    // A sanitizer's or debugger's handler for a fault is left to it.
    for (const int signal : faultSignals())
        if (application.hasDefaultSignalAction(signal))
            watch(signal);
}

std::optional<int> claimTheOnlyInstance() {
    const InstanceClaim claim = Platform::current().instanceLock().claim();
    switch (claim.outcome) {
    case InstanceClaim::Outcome::Acquired:
        return std::nullopt;
    case InstanceClaim::Outcome::HeldByAnother: {
        // `pid` stays untranslated for the log, while `shownPid` uses the translated word for
        // standard error. Both are "unknown" only when the claim names no holder.
        const std::string pid = claim.holder ? std::to_string(*claim.holder) : "unknown";
        const std::string shownPid =
            claim.holder ? pid : ui::translated("Console", "unknown", "the process of the running copy");
        std::fprintf(stderr, "%s\n",
                    ui::withArguments(ui::translated("Console", "VavedozaveDavi is already running on this "
                                                                "display (process %1); this copy exits."),
                                      {shownPid})
                        .c_str());
                AppLog::info("Already running pid=" + pid + " lock=" + claim.location + "; this instance exits");
        return 0;
    }
    case InstanceClaim::Outcome::Refused:
        std::fprintf(
            stderr, "%s\n",
            ui::withArguments(ui::translated("Console", "VavedozaveDavi: cannot make sure no other copy "
                                                        "runs on this display: %1 (%2)"),
                              {claim.problem, claim.location})
                .c_str());
        AppLog::error("Instance lock refused lock=" + claim.location + " problem=" + claim.problem);
        return 1;
    }
    // Reached only for an outcome not handled above. That outcome is treated like Acquired, so the
    // copy carries on.
    return std::nullopt;
}

// An empty factory is allowed. run() then makes a default BadgepointTrayApp.
ProcessEntry::ProcessEntry(DelegateFactory makeDelegate) : makeDelegate_(std::move(makeDelegate)) {}
ProcessEntry::~ProcessEntry() = default;

// The relaunch comes first. A process that detaches exits before taking the lock, and its detached
// copy claims it instead. The delegate is installed before the activation policy and the signal
// handlers, and run() blocks in the event loop before returning 0.
int ProcessEntry::run() {
    relaunchDetachedIfNeeded();
    // Before the log is cleared or any cursor is touched: a second copy leaves both alone.
    if (const auto status = claimTheOnlyInstance())
        return *status;
    AppLog::clearFile();
    Application& application = Platform::current().application();
    // delegate_ owns the delegate. The application gets only a raw pointer, which stays valid
    // while this ProcessEntry exists.
    delegate_ = makeDelegate_ ? makeDelegate_() : std::make_unique<BadgepointTrayApp>();
    application.setDelegate(delegate_.get());
    application.setActivationPolicy(ActivationPolicy::Accessory);
    installGracefulTerminationHandlers();
    application.run();
    return 0;
}

} // namespace vd
