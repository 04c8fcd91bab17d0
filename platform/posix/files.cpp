/*
 * Writes files atomically through a randomly named temporary file that is then renamed over the
 * target, and reads them with checks made on the opened descriptor. Each check concerns the file
 * actually read, not whatever the path names later. A read yields the bytes, a ReadProblem and,
 * once the file has been stat'ed, a FileStamp of its identity and times. describe() turns each
 * problem into words.
 */
#include "platform/files.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace vd::files {

bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Each thread has its own generator, so threads do not share its state when naming
    // temporaries.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Appended piece by piece: GCC 12 at -O3 takes `"." + string` for an overlapping copy
    // (-Wrestrict, a false alarm).
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-";
    name += std::to_string(random());
    // The temporary sits in the target's directory, so that rename stays on one filesystem and
    // replaces the target in a single step.
    const std::filesystem::path temporary = path.parent_path() / name;
    posix::Descriptor out(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!out)
        return false;
    // The data is flushed to disk before the rename, so the target's name never points at
    // unwritten bytes.
    const bool ok = posix::writeFully(out.get(), bytes.data(), bytes.size()) && ::fsync(out.get()) == 0;
    // The descriptor is released so that close's result can be checked, and it is not closed a
    // second time.
    const int closed = ::close(out.release());
    // On any failure the temporary is removed and the target is left as it was.
    if (!ok || closed != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

FileStamp stampFrom(const struct stat& info) {
    // Device and inode identify the file; size and nanosecond modification and change times show
    // whether it changed.
    return FileStamp{static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size),
                     info.st_mtim.tv_sec,
                     info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec,
                     info.st_ctim.tv_nsec};
}

ReadProblem trustProblem(const struct stat& info, Trust trust) {
    if (trust == Trust::AnyWriter)
        return ReadProblem::NoProblem;
    // Every other Trust requires the file to belong to the effective user, with no write
    // permission for others and group write only for the user's own effective group.
    if (info.st_uid != ::geteuid())
        return ReadProblem::NotOwnedByUser;
    if ((info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid()))
        return ReadProblem::WritableByOthers;
    return ReadProblem::NoProblem;
}

ReadResult refused(ReadProblem problem, const struct stat* info = nullptr) {
    return ReadResult{std::nullopt, problem, info ? std::optional(stampFrom(*info)) : std::nullopt};
}

} // namespace

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampFrom(info);
}

ReadResult read(const std::filesystem::path& path, std::size_t maxBytes, Trust trust) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
    const posix::Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // Only ENOENT counts as Missing; any other open failure is Failed, with no stamp.
    if (!in)
        return refused(errno == ENOENT ? ReadProblem::Missing : ReadProblem::Failed);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return refused(ReadProblem::Failed);
    if (!S_ISREG(info.st_mode))
        return refused(ReadProblem::NotARegularFile, &info);
    if (const ReadProblem problem = trustProblem(info, trust); problem != ReadProblem::NoProblem)
        return refused(problem, &info);
    // A file that already exceeds the limit is refused before anything is read.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return refused(ReadProblem::TooLarge, &info);
    ReadResult result{std::vector<std::uint8_t>{}, ReadProblem::NoProblem, stampFrom(info)};
    std::vector<std::uint8_t>& bytes = *result.bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    while (true) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(ReadProblem::Failed, &info);
        }
        if (n == 0)
            break;
        // The file can grow while it is being read: with maxBytes 100, a file stat'ed at 80 bytes
        // that reaches 120 is refused here.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return refused(ReadProblem::TooLarge, &info);
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return result;
}

OwnedFile openRegularFile(const std::filesystem::path& path) {
    posix::Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    // Missing, unopenable and non-regular files all give nullptr.
    if (!in || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    // If fdopen fails, the Descriptor still owns the fd and closes it.
    OwnedFile file(::fdopen(in.get(), "rb"));
    if (file)
        in.release(); // the stream owns it now
    return file;
}

std::string describe(ReadProblem problem) {
    switch (problem) {
    case ReadProblem::NoProblem:
        return "read";
    case ReadProblem::Missing:
        return "missing";
    case ReadProblem::NotARegularFile:
        return "not a regular file";
    case ReadProblem::TooLarge:
        return "too large";
    case ReadProblem::NotOwnedByUser:
        return "owned by another user";
    case ReadProblem::WritableByOthers:
        return "writable by other users";
    case ReadProblem::Failed:
        break;
    }
    // Failed, and any value outside the cases above, read as "unreadable".
    return "unreadable";
}

std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path, std::size_t maxBytes) {
    // Only the bytes are kept; the problem and stamp of the read are dropped.
    return read(path, maxBytes).bytes;
}

} // namespace vd::files
