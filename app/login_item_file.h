#pragma once
// Launch at login as one file whose existence is the setting: a launchd agent on hosts with
// launchd, an XDG autostart entry on Linux desktops. The program only writes or deletes the
// file; the host reads it at the next login. Nothing is kept in the settings, so the state is
// always read back from the file system.
//
// Only a file the program wrote is its own: a regular file (never a symbolic link, which the
// program does not make: one is the user's own arrangement) of a few kilobytes at most, owned
// by the user, whose content the kind of file recognises as the program's. Any other file at
// the path (a foreign entry) is neither shown as the setting, nor replaced, nor removed.

#include "platform/folders.h"
#include "platform/login_item.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vd {

class LoginItemFile {
  public:
    virtual ~LoginItemFile() = default;

    // Where the file lives; nothing when the folder it belongs in is not known.
    virtual std::optional<std::filesystem::path> path() const = 0;
    // What the file holds for this program; nothing when it cannot be made (no executable
    // path is known, or it cannot be written into the file's format).
    virtual std::optional<std::vector<std::uint8_t>> contents() const = 0;

    // Whether `content`, found at the path, is what this program writes there (in this
    // version or an earlier one). Any content by default.
    virtual bool isOwnContent(std::span<const std::uint8_t> content) const;

    enum class Presence { Absent, Own, Foreign };
    // What is at the path now (see above).
    Presence presence() const;

    // Whether the program's own file is there now.
    bool exists() const { return presence() == Presence::Own; }
    // Creates the file's folder (with any folders above it), then writes the file atomically,
    // replacing the program's own file but never a foreign one (said in the log). Errors are
    // dropped: exists() tells the outcome.
    void install() const;
    // Deletes the program's own file; a foreign one is left. Errors (the file already gone)
    // are dropped.
    void remove() const;

    // The largest file that can be the program's own.
    static constexpr std::size_t kMaxOwnFileBytes = 64u << 10;
};

// The kind of file the host reads, for the standard folders given.
std::unique_ptr<LoginItemFile> makeLoginItemFile(const StandardFolders& folders, const LoginItems& host);

} // namespace vd
