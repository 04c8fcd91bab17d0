#pragma once
// A property-list file whose root is a dictionary, as the Linux settings stores keep them:
// read leniently (anything unusable reads as empty), written atomically as XML, and never
// written over a file that could not be read: such a file is first moved aside. A settings
// file that another user owns or could have written is unusable: the program acts on it as
// the user's own. A file larger than kMaxDictionaryFileBytes is refused before any byte is
// read and never written over (nor moved aside): it stays as it is for the user to mend. A
// file that is a symbolic link is written through to the file it leads to, atomically there,
// so the link stays a link.

#include "platform/files.h"
#include "platform/property_list.h"

#include <filesystem>

namespace vd::linux_host {

// No settings file comes near it (a few kilobytes); parsing one this size takes some tens of
// milliseconds.
inline constexpr std::size_t kMaxDictionaryFileBytes = 2u << 20;

enum class DictionaryFileState {
    Missing,  // no file at the path
    Valid,    // a property list with a dictionary at its root
    Unusable, // present, but unreadable, not a property list, or not a dictionary
};

struct DictionaryFileContent {
    DictionaryFileState state = DictionaryFileState::Missing;
    plist::Dictionary values;                                   // empty unless `state` is Valid
    std::optional<files::FileStamp> stamp;                      // of the file found, when one was
    files::ReadProblem problem = files::ReadProblem::NoProblem; // why the file was refused, if it was
};

DictionaryFileContent readDictionaryFile(const std::filesystem::path& path);

// The line to log for a file that was refused for who could have written it, for what it is or
// for its size (not for its content); nothing otherwise.
std::optional<std::string> refusalLine(const std::filesystem::path& path,
                                       const DictionaryFileContent& content);

// The file a write of `path` replaces: `path`, or where its symbolic links lead (a link to a
// missing file leads to where that file would be); nothing for a loop of links.
std::optional<std::filesystem::path> writeTarget(const std::filesystem::path& path);

// Writes `values` to `path` (XML; through its links, see above), creating the folder when
// needed. When the file there is unusable it is first renamed to "<name>.corrupt" (or
// "<name>.corrupt.N" when that is taken), so whatever it held stays for the user; one that is
// too large is not written at all. False when anything fails or the file is too large; the
// file at `path` is then as it was.
bool writeDictionaryFile(const std::filesystem::path& path, const plist::Dictionary& values);

} // namespace vd::linux_host
