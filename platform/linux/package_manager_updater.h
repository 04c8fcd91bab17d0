#pragma once
// Updates on Linux come from wherever the program was installed from: there are no automatic
// checks, and the user's "check now" shows a short message naming the installed version, how
// it was installed (the Debian package, a build folder, or files copied elsewhere) and where
// updates come from. Whether the package installed the executable is asked of dpkg-query, on a
// thread of its own and bounded in time, so the main loop never waits on it; the message is
// shown from the main loop once the answer is in.

#include "platform/alert.h"
#include "platform/scheduler.h"
#include "platform/updater.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class PackageManagerUpdater final : public Updater {
  public:
    static constexpr const char* kPackageName = "vavedozavedavi";
    // How long dpkg-query may take before the program counts as not from the package.
    static constexpr int kQueryTimeoutMs = 3000;

    // Both must outlive this object.
    PackageManagerUpdater(Alerts& alerts, Scheduler& scheduler) : alerts_(alerts), scheduler_(scheduler) {}
    ~PackageManagerUpdater() override;

    void startUpdater() override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    // A check while one is under way is the same check.
    void checkForUpdates() override;

    // The message for the program of `version` running from `executable`: from a build folder
    // (a CMakeCache.txt beside it), from the Debian package (`isFromPackage`), or from
    // elsewhere. An empty `executable` counts as elsewhere.
    static std::string installationText(const std::string& version, const std::filesystem::path& executable,
                                        bool isFromPackage);
    // The question to dpkg-query for `executable`, and whether its answer (`dpkg-query -S`
    // output, nothing when it failed) names this program's package for it.
    static std::vector<std::string> packageQuery(const std::filesystem::path& executable);
    static bool isFromPackage(const std::optional<std::string>& queryOutput,
                              const std::filesystem::path& executable);

  private:
    struct Pending;
    // Shows the message once the worker's answer is in; else looks again shortly.
    void pollAnswer();

    Alerts& alerts_;
    Scheduler& scheduler_;
    std::shared_ptr<Pending> pending_;
    Scheduler::TaskId poll_{};
};

} // namespace vd
