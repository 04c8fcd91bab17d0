#pragma once
// Small file operations the portable code needs beyond std::filesystem.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vd::files {

// Writes `bytes` to a temporary file beside `path`, flushes it and renames it over `path`,
// so readers see the old content or the new, never a mix. False on any failure (the
// temporary file is then removed).
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// One version of a file on disk. Writing it in place or replacing it changes at least one of
// these, also within the same second (times keep their nanoseconds; the change time cannot be
// set back by hand).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of what is at `path` (a symbolic link is followed); nothing when nothing is.
std::optional<FileStamp> stampOf(const std::filesystem::path& path);

// Who may have written a file for it to be read.
enum class Trust {
    AnyWriter,
    // Owned by the user the program runs as and writable by no one else (nor by a group other
    // than the user's own): files whose content the program acts on as the user's own.
    UserOnly,
};

enum class ReadProblem {
    NoProblem,
    Missing,
    NotARegularFile,
    TooLarge,
    NotOwnedByUser,
    WritableByOthers,
    Failed
};

struct ReadResult {
    std::optional<std::vector<std::uint8_t>> bytes; // nothing when refused or failed
    ReadProblem problem = ReadProblem::NoProblem;
    std::optional<FileStamp> stamp; // of what was found at the path, taken before any byte is read
};

// The whole content of a regular file. The open never blocks (a FIFO, a device or a folder at
// the path is refused, as is anything larger than `maxBytes`).
ReadResult read(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20,
                Trust trust = Trust::AnyWriter);

// A few words for a log line: "not a regular file", "owned by another user", ...
std::string describe(ReadProblem problem);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// The regular file at `path` open for reading as a C stream (for libraries that read one). The
// open never blocks; nothing when nothing is there, it is not a regular file, or it cannot be
// opened.
OwnedFile openRegularFile(const std::filesystem::path& path);

// The bytes of `read`, nothing when it was refused or failed.
std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path,
                                                 std::size_t maxBytes = 64u << 20);

} // namespace vd::files
