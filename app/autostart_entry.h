#pragma once
// The XDG autostart entry "com.badgepoint.free.desktop" in $XDG_CONFIG_HOME/autostart: a
// desktop entry that the session starts once at login, naming the program's executable by its
// absolute path, and that is not restarted when the program exits.

#include "app/login_item_file.h"

#include <string>

namespace vd {

class AutostartEntry final : public LoginItemFile {
  public:
    static constexpr const char* kFolder = "autostart";
    static constexpr const char* kFileName = "com.badgepoint.free.desktop";

    // Both must outlive this object.
    AutostartEntry(const StandardFolders& folders, const LoginItems& host) : folders_(folders), host_(host) {}

    // In the configuration folder; nothing when that is not an absolute path.
    std::optional<std::filesystem::path> path() const override;
    // The desktop entry; nothing without an executable path the entry can hold.
    std::optional<std::vector<std::uint8_t>> contents() const override;

    // The Exec value that runs `executable` with no arguments: the path as one double-quoted
    // argument (with ", `, $ and \ escaped), "%" doubled, then the backslashes of the result
    // escaped as in every string value. Nothing for a path that is not absolute, not valid
    // UTF-8, or holds control characters.
    static std::optional<std::string> execValue(const std::filesystem::path& executable);

  private:
    const StandardFolders& folders_;
    const LoginItems& host_;
};

} // namespace vd
