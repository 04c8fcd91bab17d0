#pragma once
// Updates on Linux come from wherever the program was installed from: there are no automatic
// checks, and the user's "check now" shows a short message naming the installed version, how
// it was installed (the Debian package, a build folder, or files copied elsewhere) and where
// updates come from.

#include "platform/alert.h"
#include "platform/updater.h"

#include <filesystem>
#include <string>

namespace vd {

class PackageManagerUpdater final : public Updater {
  public:
    static constexpr const char* kPackageName = "vavedozavedavi";
    static constexpr const char* kPackageDatabase = "/var/lib/dpkg/info";

    // `alerts` must outlive this object.
    explicit PackageManagerUpdater(Alerts& alerts) : alerts_(alerts) {}

    void startUpdater() override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    void checkForUpdates() override;

    // The message for the program of `version` running from `executable`: from a build folder
    // (a CMakeCache.txt beside it), from the Debian package (listed in the package's file list
    // in `packageDatabase`), or from elsewhere. An empty `executable` counts as elsewhere.
    static std::string installationText(const std::string& version, const std::filesystem::path& executable,
                                        const std::filesystem::path& packageDatabase = kPackageDatabase);

  private:
    Alerts& alerts_;
};

} // namespace vd
