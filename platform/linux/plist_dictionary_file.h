#pragma once
// A property-list file whose root is a dictionary, as the Linux settings stores keep them:
// read leniently (anything unusable reads as empty), written atomically as XML, and never
// written over a file that could not be read: such a file is first moved aside.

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
    plist::Dictionary values; // empty unless `state` is Valid
};

DictionaryFileContent readDictionaryFile(const std::filesystem::path& path);

// Writes `values` to `path` (XML), creating the folder when needed. When the file there is
// unusable it is first renamed to "<name>.corrupt" (or "<name>.corrupt.N" when that is
// taken), so whatever it held stays for the user. False when anything fails; the file at
// `path` is then as it was.
bool writeDictionaryFile(const std::filesystem::path& path, const plist::Dictionary& values);

} // namespace vd::linux_host
