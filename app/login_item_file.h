#pragma once
// Launch at login as one file whose existence is the setting: a launchd agent on hosts with
// launchd, an XDG autostart entry on Linux desktops. The program only writes or deletes the
// file; the host reads it at the next login. Nothing is kept in the settings, so the state is
// always read back from the file system.

#include "platform/folders.h"
#include "platform/login_item.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    // Whether the file is there now (a link is followed).
    bool exists() const;
    // Creates the file's folder (with any folders above it), then writes the file atomically,
    // replacing one that is there. Errors are dropped: exists() tells the outcome.
    void install() const;
    // Deletes the file. Errors (the file already gone) are dropped.
    void remove() const;
};

// The kind of file the host reads, for the standard folders given.
std::unique_ptr<LoginItemFile> makeLoginItemFile(const StandardFolders& folders, const LoginItems& host);

} // namespace vd
