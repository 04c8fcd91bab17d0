#pragma once
// Appending to and removing a log file that lives in a shared, world-writable folder (such as
// /tmp), where another local user may have put something at the fixed path first. Neither
// operation follows a symbolic link, and both leave alone anything that is not a plain file of
// ours.

#include <filesystem>
#include <string_view>

namespace vd::logfile {

// Appends `bytes` to the file at `path`, creating it with mode 0600 when it is missing. Refused
// (false, nothing written) when the path is a symbolic link, is not a regular file, is owned by
// another user or has further hard links; false too when the write fails.
bool appendLineNoFollow(const std::filesystem::path& path, std::string_view bytes);

// Removes the file at `path` when it is a regular file owned by this user. A symbolic link (of
// whatever target), another kind of entry, or another user's file is left in place (false).
// A missing file counts as removed (true).
bool removeNoFollow(const std::filesystem::path& path);

} // namespace vd::logfile
