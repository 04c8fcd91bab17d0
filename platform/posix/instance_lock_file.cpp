#include "platform/posix/instance_lock_file.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace vd {

namespace {

// The process id written in the file; nothing when it holds none (yet).
std::optional<long> readHolder(int fd) {
    char text[32] = {};
    const ssize_t count = ::pread(fd, text, sizeof text - 1, 0);
    if (count <= 0)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || pid <= 0)
        return std::nullopt;
    return pid;
}

// The holder's id; a copy that has just taken the lock writes it right after, so an empty file
// is read again for a short while.
std::optional<long> awaitHolder(int fd) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const auto pid = readHolder(fd))
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

bool writeOwnId(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0)
        return false;
    return ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

InstanceClaim refused(const std::filesystem::path& path, std::string problem) {
    InstanceClaim claim;
    claim.outcome = InstanceClaim::Outcome::Refused;
    claim.location = path.string();
    claim.problem = std::move(problem);
    return claim;
}

} // namespace

LockFileInstanceLock::~LockFileInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_); // drops the lock; the file stays for the next copy to take over
}

InstanceClaim LockFileInstanceLock::claim() {
    InstanceClaim claim;
    claim.location = path_.string();
    if (fd_ >= 0)
        return claim;
    if (path_.empty())
        return refused(path_, "no folder for the lock file is known");

    std::error_code ignored;
    std::filesystem::create_directories(path_.parent_path(), ignored);
    // O_NONBLOCK keeps a planted FIFO from blocking the open; the fstat below rejects it.
    posix::Descriptor file(
        ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        if (errno == ELOOP)
            return refused(path_, "the lock file is a symbolic link");
        return refused(path_, std::string("the lock file cannot be opened: ") + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refused(path_, "the lock file is not a plain file");
    if (info.st_uid != ::geteuid())
        return refused(path_, "the lock file belongs to another user");

    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return refused(path_, std::string("the lock file cannot be locked: ") + std::strerror(errno));
        claim.outcome = InstanceClaim::Outcome::HeldByAnother;
        claim.holder = awaitHolder(file.get());
        return claim;
    }
    // Ours now, whatever an earlier copy left in it.
    writeOwnId(file.get());
    fd_ = file.release();
    return claim;
}

} // namespace vd
