/*
 * Resolves the user's home, data, configuration and preferences folders from an environment map,
 * taking XDG variables when they are absolute and the usual defaults under home otherwise.
 */
#include "platform/linux/linux_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vd {

namespace {

namespace fs = std::filesystem;

// The value of `name` when it is an absolute path; XDG says relative ones are to be ignored.
std::optional<fs::path> absoluteVariable(const Environment& environment, const std::string& name) {
    const auto it = environment.find(name);
    if (it == environment.end() || it->second.empty())
        return std::nullopt;
    fs::path path(it->second);
    if (!path.is_absolute())
        return std::nullopt;
    return path.lexically_normal();
}

fs::path passwordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system gives no size hint; 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    fs::path home(found->pw_dir);
    // A relative or empty home entry in the password database yields an empty path.
    return home.is_absolute() ? home.lexically_normal() : fs::path();
}

} // namespace

LinuxFolders::LinuxFolders(const Environment& environment) {
    // With neither HOME nor a usable password entry home_ stays empty, and so do
    // applicationSupport_, configuration_ and preferences_ unless XDG_DATA_HOME or XDG_CONFIG_HOME
    // supplies one.
    if (auto home = absoluteVariable(environment, "HOME"))
        home_ = *home;
    else
        home_ = passwordDatabaseHome();

    if (auto data = absoluteVariable(environment, "XDG_DATA_HOME"))
        applicationSupport_ = *data;
    else if (!home_.empty())
        applicationSupport_ = home_ / ".local" / "share";

    if (auto config = absoluteVariable(environment, "XDG_CONFIG_HOME"))
        configuration_ = *config;
    else if (!home_.empty())
        configuration_ = home_ / ".config";

    if (!configuration_.empty())
        preferences_ = configuration_ / "VavedozaveDavi" / "preferences";
}

} // namespace vd
