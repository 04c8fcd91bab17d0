/*
 * Supplies the launchd agent's location and its XML property-list bytes to LoginItemFile, which
 * reads, writes and deletes the file.
 */
#include "app/launch_agent.h"

#include "platform/property_list.h"

namespace vd {

std::optional<std::filesystem::path> LaunchAgent::path() const {
    const std::filesystem::path home = folders_.home();
    // An empty or relative home folder would put the agent relative to the working directory, so
    // no path is given then.
    if (home.empty() || !home.is_absolute())
        return std::nullopt;
    return home / kRelativePath;
}

std::optional<std::filesystem::path> LaunchAgent::executablePath() const {
    // The host's own executable path wins; a bundle path only leads to the fixed executable inside
    // it.
    if (auto executable = host_.executablePath())
        return executable;
    if (const auto bundle = host_.bundlePath())
        return *bundle / kBundleExecutable;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> LaunchAgent::contents() const {
    const auto executable = executablePath();
    if (!executable)
        return std::nullopt;
    // ProgramArguments holds the executable as its only element, so the program starts with no
    // arguments.
    const plist::Dictionary agent{
        {"Label", plist::Value(kLabel)},
        {"ProgramArguments", plist::Value(plist::Array{plist::Value(executable->string())})},
        {"RunAtLoad", plist::Value(true)},
        {"KeepAlive", plist::Value(false)},
    };
    return plist::encode(plist::Value(agent), plist::Format::Xml);
}

} // namespace vd
