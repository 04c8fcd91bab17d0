#pragma once
// The user's standard folders.

#include <filesystem>
#include <optional>

namespace vd {

class StandardFolders {
public:
    virtual ~StandardFolders() = default;

    virtual std::filesystem::path home() const = 0;
    // Per-user application data ($XDG_DATA_HOME on Linux); nothing when it cannot be found.
    virtual std::optional<std::filesystem::path> applicationSupport() const = 0;
    // Where preferences domains keep their files ("<domain>.plist").
    virtual std::filesystem::path preferences() const = 0;
    // Per-user configuration ($XDG_CONFIG_HOME on Linux).
    virtual std::filesystem::path configuration() const = 0;
};

} // namespace vd
