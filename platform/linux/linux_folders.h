#pragma once
// The user's standard folders on Linux, worked out once from the environment given at
// construction (the XDG base directory rules).

#include "platform/folders.h"
#include "platform/process.h"

namespace vd {

class LinuxFolders final : public StandardFolders {
  public:
    explicit LinuxFolders(const Environment& environment);

    // $HOME when it is an absolute path, else the password database's entry for this user;
    // empty when neither is known (every folder below is then unknown too).
    std::filesystem::path home() const override { return home_; }
    // $XDG_DATA_HOME when absolute, else ~/.local/share.
    std::optional<std::filesystem::path> applicationSupport() const override { return applicationSupport_; }
    // configuration() / "VavedozaveDavi" / "preferences"; empty when the home is unknown.
    std::filesystem::path preferences() const override { return preferences_; }
    // $XDG_CONFIG_HOME when absolute, else ~/.config; empty when the home is unknown.
    std::filesystem::path configuration() const override { return configuration_; }

  private:
    std::filesystem::path home_;
    std::optional<std::filesystem::path> applicationSupport_;
    std::filesystem::path configuration_;
    std::filesystem::path preferences_;
};

} // namespace vd
