#pragma once
// A property-list file whose root is a dictionary, as the Linux settings stores keep them:
// read leniently (anything unusable reads as empty), written atomically as XML, and never
// written over a file that could not be read: such a file is first moved aside. A settings
// file that another user owns or could have written is unusable: the program acts on it as
// the user's own.

#include "platform/files.h"
#include "platform/property_list.h"

#include <filesystem>

namespace vd::linux_host {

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

// The line to log for a file that was refused for who could have written it or for what it is
// (not for its content); nothing otherwise.
std::optional<std::string> refusalLine(const std::filesystem::path& path,
                                       const DictionaryFileContent& content);

// Writes `values` to `path` (XML), creating the folder when needed. When the file there is
// unusable it is first renamed to "<name>.corrupt" (or "<name>.corrupt.N" when that is
// taken), so whatever it held stays for the user. False when anything fails; the file at
// `path` is then as it was.
bool writeDictionaryFile(const std::filesystem::path& path, const plist::Dictionary& values);

} // namespace vd::linux_host
