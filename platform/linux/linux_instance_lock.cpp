/*
 * Builds the per-display lock file's path. The display name is cut to a host and a number, each
 * reduced to file-name-safe characters, and the result is placed in the runtime folder or, failing
 * that, in the home folder with the host name added.
 */
#include "platform/linux/linux_instance_lock.h"

#include <unistd.h>

#include <climits>

namespace vd {

namespace {

// Replaces each byte outside letters, digits, '.', '-' and '_' with '_', one for one, so "my host"
// gives "my_host"; an empty text stays empty.
std::string fileNamePart(const std::string& text) {
    std::string part;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        part += plain ? c : '_';
    }
    return part;
}

} // namespace

std::string displayLockKey(const std::string& display) {
    // Takes the last colon, so "my host:3.1" gives host "my host" and number "3.1". The number is
    // cut at the dot to "3", and the key is "my_host-3".
    const auto colon = display.rfind(':');
    if (colon == std::string::npos)
        return fileNamePart(display);
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    if (const auto dot = number.find('.'); dot != std::string::npos)
        number.resize(dot);
    if (host == "unix")
        host.clear();
    return host.empty() ? fileNamePart(number) : fileNamePart(host) + "-" + fileNamePart(number);
}

std::filesystem::path instanceLockPath(const Environment& environment, const std::filesystem::path& home,
                                       const std::string& hostName) {
    const auto display = environment.find("DISPLAY");
    const std::string key = displayLockKey(display == environment.end() ? "" : display->second);
    if (const auto runtime = environment.find("XDG_RUNTIME_DIR"); runtime != environment.end()) {
        const std::filesystem::path folder(runtime->second);
        if (folder.is_absolute())
            return folder / ("VavedozaveDavi-display-" + key + ".lock");
    }
    if (home.empty() || !home.is_absolute())
        return {};
    return home / (".VavedozaveDavi-" + fileNamePart(hostName) + "-display-" + key + ".lock");
}

std::string currentHostName() {
    // The buffer is zero-filled and gethostname may write one byte less than its size, so the name
    // always ends in NUL.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

} // namespace vd
