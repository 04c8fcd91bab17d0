#pragma once
// Launch at login on Linux desktops: an XDG autostart entry naming the running executable,
// found through /proc/self/exe.

#include "platform/login_item.h"

#include <string>

namespace vd {

class LinuxLoginItems final : public LoginItems {
  public:
    LoginItemMechanism mechanism() const override { return LoginItemMechanism::AutostartEntry; }
    // Where /proc/self/exe points; nothing when it cannot be read.
    std::optional<std::filesystem::path> executablePath() const override;

    // The executable named by a /proc/<pid>/exe link's target: the target itself, without
    // the " (deleted)" the kernel adds once the file was replaced (a package upgrade puts the
    // new program at the same path). Nothing for a target that is not an absolute path.
    static std::optional<std::filesystem::path> executableFromLinkTarget(std::string target);
};

} // namespace vd
