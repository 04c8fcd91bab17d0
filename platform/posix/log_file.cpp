#include "platform/log_file.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vd::logfile {

namespace {

// A plain file of ours with no other name: safe to write to or delete.
bool isOwnPlainFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

} // namespace

bool appendLineNoFollow(const std::filesystem::path& path, std::string_view bytes) {
    // O_NONBLOCK keeps a planted FIFO from blocking the open; the fstat below rejects it.
    const posix::Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !isOwnPlainFile(info))
        return false;
    return posix::writeFully(file.get(), bytes.data(), bytes.size());
}

bool removeNoFollow(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace vd::logfile
