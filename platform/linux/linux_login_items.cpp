/*
 * Finds the running executable by reading the /proc/self/exe link and cleaning up its target.
 */
#include "platform/linux/linux_login_items.h"

#include <system_error>

namespace vd {

std::optional<std::filesystem::path> LinuxLoginItems::executablePath() const {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return executableFromLinkTarget(target.string());
}

std::optional<std::filesystem::path> LinuxLoginItems::executableFromLinkTarget(std::string target) {
    static constexpr std::string_view kDeleted = " (deleted)";
    // The length test is strict, so a target that is only " (deleted)" is kept as it is and then
    // refused as not absolute; "/usr/bin/x (deleted)" becomes "/usr/bin/x".
    if (target.size() > kDeleted.size() &&
        target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        target.resize(target.size() - kDeleted.size());
    const std::filesystem::path path(target);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

} // namespace vd
