/*
 * Answers a manual update check with a message about how the running executable was installed.
 * checkForUpdates shows the message at once when the executable is unknown or sits in a build
 * folder. Otherwise it starts a detached thread that asks dpkg-query whether the package owns the
 * executable. It then polls from the scheduler every 50 ms until the thread marks the shared
 * Pending object done. A non-null pending_ is what makes a second check during the first one do
 * nothing.
 */
#include "platform/linux/package_manager_updater.h"

#include "platform/linux/command_output.h"
#include "platform/linux/linux_login_items.h"
#include "platform/program_version.h"
#include "platform/translations.h"

#include <atomic>
#include <sstream>
#include <system_error>
#include <thread>

namespace vd {

namespace {

// How often the main loop looks whether the answer is in.
constexpr double kPollInterval = 0.05;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // If first is found, last is too, since both look for any non-space character; for example "
    // a b " gives first 2 and last 4, and substr(2, 3) yields "a b".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

// The worker's answer, shared with it: a worker still running when the updater goes (the
// program quitting) neither holds the quit up nor writes into freed memory.
struct PackageManagerUpdater::Pending {
    std::filesystem::path executable;
    std::atomic<bool> isDone{false};
    // A plain bool is enough: the release store to isDone orders this write before it, and the
    // acquire load in pollAnswer makes it visible.
    bool isFromPackage = false; // written before isDone
};

PackageManagerUpdater::~PackageManagerUpdater() {
    // A poll still scheduled is cancelled because its callback captures this; the worker thread
    // keeps running on its own reference to Pending.
    if (poll_ != 0)
        scheduler_.cancel(poll_);
}

void PackageManagerUpdater::checkForUpdates() {
    if (pending_)
        return;
    const auto executable = LinuxLoginItems().executablePath().value_or(std::filesystem::path());
    std::error_code error;
    // A CMakeCache.txt beside the executable marks a build folder. exists is given an error code,
    // so a folder that cannot be examined counts as no such file instead of throwing.
    if (executable.empty() || std::filesystem::exists(executable.parent_path() / "CMakeCache.txt", error)) {
        alerts_.showMessage(MessageAlert{ui::translated("UpdateCheck", "Check for Updates"), installationText(programVersion(), executable, false),
                                         AlertStyle::Informational});
        return;
    }
    pending_ = std::make_shared<Pending>();
    pending_->executable = executable;
    // The lambda captures its own copy of the shared pointer, so Pending stays alive even if the
    // updater is destroyed first.
    std::thread([pending = pending_] {
        pending->isFromPackage = isFromPackage(
            commandOutput(packageQuery(pending->executable), kQueryTimeoutMs), pending->executable);
        pending->isDone.store(true, std::memory_order_release);
    }).detach();
    // The result is picked up by a scheduled task, never by the worker thread, so the alert is
    // raised from the scheduler.
    poll_ = scheduler_.scheduleOnce(kPollInterval, [this] { pollAnswer(); });
}

void PackageManagerUpdater::pollAnswer() {
    // The task that called this has already fired, so its id is cleared first; the destructor then
    // never cancels a stale id.
    poll_ = 0;
    if (!pending_)
        return;
    if (!pending_->isDone.load(std::memory_order_acquire)) {
        poll_ = scheduler_.scheduleOnce(kPollInterval, [this] { pollAnswer(); });
        return;
    }
    // Moving out clears pending_, so the next checkForUpdates starts a new query instead of being
    // ignored.
    const auto done = std::move(pending_);
    alerts_.showMessage(
        MessageAlert{ui::translated("UpdateCheck", "Check for Updates"), installationText(programVersion(), done->executable, done->isFromPackage),
                     AlertStyle::Informational});
}

std::vector<std::string> PackageManagerUpdater::packageQuery(const std::filesystem::path& executable) {
    // The "--" stops a path that begins with "-" from being read as an option.
    return {"dpkg-query", "--search", "--", executable.string()};
}

bool PackageManagerUpdater::isFromPackage(const std::optional<std::string>& queryOutput,
                                          const std::filesystem::path& executable) {
    if (!queryOutput)
        return false;
    // Lines "package[:arch][, package...]: path"; diversions are said in other words.
    std::istringstream lines(*queryOutput);
    for (std::string line; std::getline(lines, line);) {
        const auto separator = line.find(": ");
        // Only the line whose path equals the executable exactly counts. In "vavedozavedavi:amd64:
        // /usr/bin/x" the first ": " comes after "amd64" and splits the package list from the
        // path.
        if (separator == std::string::npos || line.substr(separator + 2) != executable.string())
            continue;
        std::istringstream packages(line.substr(0, separator));
        for (std::string package; std::getline(packages, package, ',');) {
            package = trimmed(package);
            // The architecture after ":" is cut off, so "vavedozavedavi:amd64" matches
            // kPackageName; a name without ":" is compared whole.
            if (package.substr(0, package.find(':')) == kPackageName)
                return true;
        }
    }
    return false;
}

std::string PackageManagerUpdater::installationText(const std::string& version,
                                                    const std::filesystem::path& executable,
                                                    bool isFromPackage) {
    const std::string program = "VavedozaveDavi " + version;
    std::error_code error;
    // The order matters: a build folder wins over the package answer, and the package wording
    // needs a known executable.
    if (!executable.empty() && std::filesystem::exists(executable.parent_path() / "CMakeCache.txt", error))
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 runs from the build folder %2. Update the source "
                                                "and build it again for a newer version."),
                                 {program, executable.parent_path().string()});
    if (!executable.empty() && isFromPackage)
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 is installed from the Debian package \"%2\". Your "
                                                "system's package manager brings newer versions."),
                                 {program, kPackageName});
    if (executable.empty())
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 runs from an unknown place, not from a package. "
                                                "Install a newer version the way this one was installed."),
                                 {program});
    return ui::withArguments(ui::translated("UpdateCheck",
                                            "%1 runs from %2, not from a package. Install a newer "
                                            "version the way this one was installed."),
                             {program, executable.string()});
}

} // namespace vd
