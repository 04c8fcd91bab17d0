#pragma once
// Appending to and removing a log file that lives in a shared, world-writable folder (such as
// /tmp), where another local user may have put something at the fixed path first. Neither
// operation follows a symbolic link, and both leave alone anything that is not a plain file of
// ours.

#include "platform/posix/descriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace vd::logfile {

// Appends lines to the file at a path, creating it with mode 0600 when it is missing, and keeps
// it open between lines. A line is refused (false, nothing written) when the path is a symbolic
// link, is not a regular file, is owned by another user or has further hard links; false too
// when the write fails. Before each line one lstat of the path tells whether the open file is
// still the one there (same device and inode, still a plain file of ours with one name); when it
// was deleted, replaced or changed hands, the path is opened afresh. Not thread-safe: one user
// (the log's write queue).
class Appender {
  public:
    Appender() = default;
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    bool append(const std::filesystem::path& path, std::string_view bytes);
    // Closes the file; the next line opens the path again.
    void close();

  private:
    bool isStillAtPath(const std::filesystem::path& path) const;

    std::optional<posix::Descriptor> file_;
    std::filesystem::path path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Removes the file at `path` when it is a regular file owned by this user. A symbolic link (of
// whatever target), another kind of entry, or another user's file is left in place (false).
// A missing file counts as removed (true).
bool removeNoFollow(const std::filesystem::path& path);

} // namespace vd::logfile
