#include "platform/linux/package_manager_updater.h"

#include "platform/linux/linux_login_items.h"
#include "platform/program_version.h"
#include "platform/translations.h"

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
    alerts_.showMessage(
        MessageAlert{ui::translated("UpdateCheck", "Check for Updates"),
                     installationText(programVersion(), executable.value_or(std::filesystem::path())),
                     AlertStyle::Informational});
}

std::string PackageManagerUpdater::installationText(const std::string& version,
                                                    const std::filesystem::path& executable,
                                                    const std::filesystem::path& packageDatabase) {
    const std::string program = "VavedozaveDavi " + version;
    std::error_code error;
    if (!executable.empty() && std::filesystem::exists(executable.parent_path() / "CMakeCache.txt", error))
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 runs from the build folder %2. Update the source "
                                                "and build it again for a newer version."),
                                 {program, executable.parent_path().string()});
    if (!executable.empty() &&
        isListedIn(packageDatabase / (std::string(kPackageName) + ".list"), executable))
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 is installed from the Debian package \"%2\". Your "
                                                "system's package manager brings newer versions."),
                                 {program, kPackageName});
    if (executable.empty())
        return ui::withArguments(ui::translated("UpdateCheck",
                                                "%1 runs from an unknown place, not from a package. "
                                                "Install a newer version the way this one was installed."),
                                 {program});
    return ui::withArguments(ui::translated("UpdateCheck",
                                            "%1 runs from %2, not from a package. Install a newer "
                                            "version the way this one was installed."),
                             {program, executable.string()});
}

} // namespace vd
