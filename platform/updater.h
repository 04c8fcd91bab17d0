#pragma once
// The update service: started once at launch, with an automatic-checks setting, a background
// check, and the user's "check now" command (which shows the service's own interface).

namespace vd {

class Updater {
  public:
    virtual ~Updater() = default;
    // Starts the service with its default behaviour and user interface.
    virtual void startUpdater() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void checkForUpdates() = 0;
};

// No update service on this host: automatic checks are off and a check does nothing.
class NoUpdater final : public Updater {
  public:
    void startUpdater() override {}
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    void checkForUpdates() override {}
};

} // namespace vd
