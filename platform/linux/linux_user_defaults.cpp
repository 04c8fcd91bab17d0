#include "platform/linux/linux_user_defaults.h"

#include "platform/linux/plist_dictionary_file.h"

namespace vd {

LinuxUserDefaults::LinuxUserDefaults(const StandardFolders& folders)
    : LinuxUserDefaults(standardFile(folders)) {}

LinuxUserDefaults::LinuxUserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path LinuxUserDefaults::standardFile(const StandardFolders& folders) {
    const auto configuration = folders.configuration();
    if (configuration.empty())
        return {};
    return configuration / "VavedozaveDavi" / "defaults.plist";
}

std::optional<plist::Value> LinuxUserDefaults::object(const std::string& key) const {
    if (!file_.is_absolute())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto content = linux_host::readDictionaryFile(file_);
    const auto it = content.values.find(key);
    if (it == content.values.end())
        return std::nullopt;
    return it->second;
}

void LinuxUserDefaults::set(const std::string& key, const plist::Value& value) {
    store(key, value);
}

void LinuxUserDefaults::remove(const std::string& key) {
    store(key, std::nullopt);
}

bool LinuxUserDefaults::store(const std::string& key, const std::optional<plist::Value>& value) {
    if (!file_.is_absolute())
        return false;
    std::lock_guard lock(mutex_);
    auto content = linux_host::readDictionaryFile(file_);
    if (!value && !content.values.contains(key))
        return true; // nothing to remove; an unusable file is left alone
    if (value)
        content.values[key] = *value;
    else
        content.values.erase(key);
    return linux_host::writeDictionaryFile(file_, content.values);
}

} // namespace vd
