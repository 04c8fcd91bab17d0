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
    static const uid_t self = ::geteuid(); // asked once: checked at every line
    return S_ISREG(info.st_mode) && info.st_uid == self && info.st_nlink == 1;
}

} // namespace

namespace {

// Opens the path for appending, refusing what is not a plain file of ours with one name; the
// file's identity goes to `info`. -1 when refused.
int openForAppending(const std::filesystem::path& path, struct stat& info) {
    // O_NONBLOCK keeps a planted FIFO from blocking the open; the fstat below rejects it.
    posix::Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file)
        return -1;
    if (::fstat(file.get(), &info) != 0 || !isOwnPlainFile(info))
        return -1;
    return file.release();
}

} // namespace

Appender::~Appender() = default;

void Appender::close() {
    file_.reset();
}

bool Appender::isStillAtPath(const std::filesystem::path& path) const {
    struct stat info {};
    return file_ && path == path_ && ::lstat(path.c_str(), &info) == 0 && info.st_dev == device_ &&
           info.st_ino == inode_ && isOwnPlainFile(info);
}

bool Appender::append(const std::filesystem::path& path, std::string_view bytes) {
    if (!isStillAtPath(path)) {
        close();
        struct stat info {};
        const int fd = openForAppending(path, info);
        if (fd < 0)
            return false;
        file_.emplace(fd);
        path_ = path;
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    return posix::writeFully(file_->get(), bytes.data(), bytes.size());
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
