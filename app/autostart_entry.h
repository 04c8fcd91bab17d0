#pragma once
// The XDG autostart entry "com.badgepoint.free.desktop" in $XDG_CONFIG_HOME/autostart: a
// desktop entry that the session starts once at login, naming the program's executable by its
// absolute path, and that is not restarted when the program exits. The entry carries the key
// "X-VavedozaveDavi-Autostart=true", by which the program knows it as its own; the entries of
// earlier versions, written without it, are known by their whole text.

#include "app/login_item_file.h"

#include <string>

namespace vd {

class AutostartEntry final : public LoginItemFile {
  public:
    static constexpr const char* kFolder = "autostart";
    static constexpr const char* kFileName = "com.badgepoint.free.desktop";
    static constexpr const char* kOwnKeyLine = "X-VavedozaveDavi-Autostart=true";

    // Both must outlive this object.
    AutostartEntry(const StandardFolders& folders, const LoginItems& host) : folders_(folders), host_(host) {}

    // In the configuration folder; nothing when that is not an absolute path.
    std::optional<std::filesystem::path> path() const override;
    // The desktop entry; nothing without an executable path the entry can hold.
    std::optional<std::vector<std::uint8_t>> contents() const override;
    // An entry with the key line above, or one an earlier version wrote (any Exec value).
    bool isOwnContent(std::span<const std::uint8_t> content) const override;

    // The Exec value that runs `executable` with no arguments: the path as one double-quoted
    // argument (with ", `, $ and \ escaped), "%" doubled, then the backslashes of the result
    // escaped as in every string value. Nothing for a path that is not absolute, not valid
    // UTF-8, or holds control characters.
    static std::optional<std::string> execValue(const std::filesystem::path& executable);

  private:
    // The entry for the Exec value `exec`, with the key line or as earlier versions wrote it.
    static std::string entryText(const std::string& exec, bool withOwnKey);

    const StandardFolders& folders_;
    const LoginItems& host_;
};

} // namespace vd
