#include "platform/linux/package_manager_updater.h"

#include "platform/linux/linux_login_items.h"
#include "platform/program_version.h"

#include <fstream>
#include <system_error>

namespace vd {

namespace {

bool isListedIn(const std::filesystem::path& fileList, const std::filesystem::path& executable) {
    std::ifstream list(fileList);
    for (std::string line; std::getline(list, line);)
        if (line == executable.string())
            return true;
    return false;
}

} // namespace

void PackageManagerUpdater::checkForUpdates() {
    const auto executable = LinuxLoginItems().executablePath();
    alerts_.showMessage(MessageAlert{
        kMessageText, installationText(programVersion(), executable.value_or(std::filesystem::path())),
        AlertStyle::Informational});
}

std::string PackageManagerUpdater::installationText(const std::string& version,
                                                    const std::filesystem::path& executable,
                                                    const std::filesystem::path& packageDatabase) {
    const std::string heading = "VavedozaveDavi " + version;
    std::error_code error;
    if (!executable.empty() && std::filesystem::exists(executable.parent_path() / "CMakeCache.txt", error))
        return heading + " runs from the build folder " + executable.parent_path().string() +
               ". Update the source and build it again for a newer version.";
    if (!executable.empty() &&
        isListedIn(packageDatabase / (std::string(kPackageName) + ".list"), executable))
        return heading + " is installed from the Debian package \"" + kPackageName +
               "\". Your system's package manager brings newer versions.";
    return heading + " runs from " +
           (executable.empty() ? std::string("an unknown place") : executable.string()) +
           ", not from a package. Install a newer version the way this one was installed.";
}

} // namespace vd
