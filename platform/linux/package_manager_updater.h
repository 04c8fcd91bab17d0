#pragma once
// Updates on Linux come from the package manager that installed the program: there are no
// automatic checks, and the user's "check now" shows a short message saying where updates
// come from.

#include "platform/alert.h"
#include "platform/updater.h"

namespace vd {

class PackageManagerUpdater final : public Updater {
  public:
    static constexpr const char* kMessageText = "Check for Updates";
    static constexpr const char* kInformativeText =
        "VavedozaveDavi is installed and updated by your system's package manager. "
        "Use it to check for a newer version.";

    // `alerts` must outlive this object.
    explicit PackageManagerUpdater(Alerts& alerts) : alerts_(alerts) {}

    void startUpdater() override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    void checkForUpdates() override {
        alerts_.showMessage(MessageAlert{kMessageText, kInformativeText, AlertStyle::Informational});
    }

  private:
    Alerts& alerts_;
};

} // namespace vd
