/*
 * Decides what is at the login item's path and writes or deletes the file only when it is absent
 * or the program's own; each subclass gives the path, the bytes and the ownership test. presence
 * is read again before every change, so install and remove each look at the file system afresh.
 */
#include "app/login_item_file.h"

#include "app/app_log.h"
#include "app/autostart_entry.h"
#include "app/launch_agent.h"
#include "platform/files.h"

#include <system_error>

namespace vd {

// Accepts any bytes, so a kind without its own test treats every small, user-owned regular file at
// its path as its own.
bool LoginItemFile::isOwnContent(std::span<const std::uint8_t>) const {
    return true;
}

LoginItemFile::Presence LoginItemFile::presence() const {
    const auto file = path();
    if (!file)
        return Presence::Absent;
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link is seen as a link and reported
    // Foreign rather than as its target.
    const auto status = std::filesystem::symlink_status(*file, error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return Presence::Absent;
    if (status.type() != std::filesystem::file_type::regular)
        return Presence::Foreign;
    // The read is limited to kMaxOwnFileBytes (64 KiB) and to user-owned files; a file gone since
    // the status check counts as Absent, and any other read that yields no bytes makes it Foreign.
    const auto read = files::read(*file, kMaxOwnFileBytes, files::Trust::UserOnly);
    if (read.problem == files::ReadProblem::Missing)
        return Presence::Absent;
    return read.bytes && isOwnContent(*read.bytes) ? Presence::Own : Presence::Foreign;
}

void LoginItemFile::install() const {
    const auto file = path();
    if (!file)
        return;
    if (presence() == Presence::Foreign) {
        AppLog::warn("Launch at Login: " + file->string() +
                     " is a file this program did not write (or a link); it is left as it is");
        return;
    }
    std::error_code ignored;
    // A folder that cannot be made is not reported here; exists() afterwards shows whether the
    // write took effect.
    std::filesystem::create_directories(file->parent_path(), ignored);
    const auto bytes = contents();
    if (!bytes)
        return;
    files::writeAtomically(*file, *bytes);
}

void LoginItemFile::remove() const {
    const auto file = path();
    if (!file || presence() != Presence::Own)
        return;
    std::error_code ignored;
    std::filesystem::remove(*file, ignored);
}

std::unique_ptr<LoginItemFile> makeLoginItemFile(const StandardFolders& folders, const LoginItems& host) {
    // Each enumerator returns from the switch; the return after it covers a value outside the
    // enumeration and falls back to the autostart entry.
    switch (host.mechanism()) {
    case LoginItemMechanism::LaunchAgent:
        return std::make_unique<LaunchAgent>(folders, host);
    case LoginItemMechanism::AutostartEntry:
        return std::make_unique<AutostartEntry>(folders, host);
    }
    return std::make_unique<AutostartEntry>(folders, host);
}

} // namespace vd
