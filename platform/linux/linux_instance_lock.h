#pragma once
// Where the one-copy-per-display lock lives on Linux: in the user's runtime folder
// ($XDG_RUNTIME_DIR), or in the home folder when there is none, named after the X display.

#include "platform/process.h"

#include <filesystem>
#include <string>

namespace vd {

// The display's part of the lock's name: the host (none for a local display) and the display
// number, without the screen: "0" for ":0", ":0.0" and "unix:0", "example.org-10" for
// "example.org:10.0". Characters that do not belong in a file name become "_".
std::string displayLockKey(const std::string& display);

// $XDG_RUNTIME_DIR/VavedozaveDavi-display-<key>.lock when XDG_RUNTIME_DIR is an absolute path;
// else <home>/.VavedozaveDavi-<host>-display-<key>.lock (the host name, since a home folder may
// be shared between machines); empty when neither folder is known.
std::filesystem::path instanceLockPath(const Environment& environment, const std::filesystem::path& home,
                                       const std::string& hostName);

// This machine's host name; "localhost" when it cannot be read.
std::string currentHostName();

} // namespace vd
