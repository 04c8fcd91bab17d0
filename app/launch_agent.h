#pragma once
// The per-user launchd agent "com.badgepoint.free": an XML property list at
// ~/Library/LaunchAgents/com.badgepoint.free.plist that starts the program's executable once
// at login (RunAtLoad) and does not restart it when it exits (KeepAlive false).

#include "app/login_item_file.h"

namespace vd {

class LaunchAgent final : public LoginItemFile {
  public:
    static constexpr const char* kLabel = "com.badgepoint.free";
    static constexpr const char* kRelativePath = "Library/LaunchAgents/com.badgepoint.free.plist";
    // Inside the bundle, when the host names no executable.
    static constexpr const char* kBundleExecutable = "Contents/MacOS/VavedozaveDavi";

    // Both must outlive this object.
    LaunchAgent(const StandardFolders& folders, const LoginItems& host) : folders_(folders), host_(host) {}

    // Under the home folder; nothing when the home folder is not an absolute path.
    std::optional<std::filesystem::path> path() const override;
    // The four keys Label, ProgramArguments (the executable alone), RunAtLoad and KeepAlive.
    std::optional<std::vector<std::uint8_t>> contents() const override;

    // The host's executable path, else the executable inside the bundle; nothing without
    // either.
    std::optional<std::filesystem::path> executablePath() const;

  private:
    const StandardFolders& folders_;
    const LoginItems& host_;
};

} // namespace vd
