#pragma once
// How this host starts a program when the user logs in, and where the running program's
// executable is. The program keeps the setting as one file (see app/login_item_file.h); which
// kind of file, and what it names, comes from here.

#include <filesystem>
#include <optional>

namespace vd {

enum class LoginItemMechanism {
    // A per-user launchd agent: a property list under ~/Library/LaunchAgents.
    LaunchAgent,
    // An XDG autostart entry: a desktop entry under $XDG_CONFIG_HOME/autostart.
    AutostartEntry,
};

class LoginItems {
  public:
    virtual ~LoginItems() = default;
    virtual LoginItemMechanism mechanism() const = 0;
    // The absolute path of the running program's executable; nothing when it cannot be found.
    virtual std::optional<std::filesystem::path> executablePath() const = 0;
    // The folder of the application bundle the program runs from, on hosts with bundles.
    virtual std::optional<std::filesystem::path> bundlePath() const { return std::nullopt; }
};

// A host that does not say: autostart entries, with no known executable (so none is written).
class NoLoginItems final : public LoginItems {
  public:
    LoginItemMechanism mechanism() const override { return LoginItemMechanism::AutostartEntry; }
    std::optional<std::filesystem::path> executablePath() const override { return std::nullopt; }
};

} // namespace vd
