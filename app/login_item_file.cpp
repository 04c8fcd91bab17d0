#include "app/login_item_file.h"

#include "app/autostart_entry.h"
#include "app/launch_agent.h"
#include "platform/files.h"

#include <system_error>

namespace vd {

bool LoginItemFile::exists() const {
    const auto file = path();
    if (!file)
        return false;
    std::error_code error;
    return std::filesystem::exists(*file, error);
}

void LoginItemFile::install() const {
    const auto file = path();
    if (!file)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(file->parent_path(), ignored);
    const auto bytes = contents();
    if (!bytes)
        return;
    files::writeAtomically(*file, *bytes);
}

void LoginItemFile::remove() const {
    const auto file = path();
    if (!file)
        return;
    std::error_code ignored;
    std::filesystem::remove(*file, ignored);
}

std::unique_ptr<LoginItemFile> makeLoginItemFile(const StandardFolders& folders, const LoginItems& host) {
    switch (host.mechanism()) {
    case LoginItemMechanism::LaunchAgent:
        return std::make_unique<LaunchAgent>(folders, host);
    case LoginItemMechanism::AutostartEntry:
        return std::make_unique<AutostartEntry>(folders, host);
    }
    return std::make_unique<AutostartEntry>(folders, host);
}

} // namespace vd
