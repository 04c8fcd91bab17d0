/*
 * Keeps each domain as two parts: the dictionary last read from its file, and a map of pending
 * changes in which an empty value marks a removal. Every public call takes the one mutex, loads
 * the domain on demand and works on that pair. A synchronize merges the pending changes into a
 * fresh read of the file.
 */
#include "platform/linux/linux_preferences_store.h"

#include "platform/linux/plist_dictionary_file.h"

namespace vd {

LinuxPreferencesStore::LinuxPreferencesStore(const StandardFolders& folders)
    : LinuxPreferencesStore(folders.preferences()) {}

LinuxPreferencesStore::LinuxPreferencesStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool LinuxPreferencesStore::isValidDomain(const std::string& domain) {
    return !domain.empty() && domain.find('/') == std::string::npos &&
           domain.find("..") == std::string::npos && domain.find('\0') == std::string::npos;
}

std::filesystem::path LinuxPreferencesStore::domainFile(const std::string& domain) const {
    if (!folder_.is_absolute() || !isValidDomain(domain))
        return {};
    return folder_ / (domain + ".plist");
}

void LinuxPreferencesStore::setProblemReport(ProblemReport report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

plist::Dictionary LinuxPreferencesStore::readDomainFile(const std::filesystem::path& file) {
    auto content = linux_host::readDictionaryFile(file);
    // A line goes to the report only when one is set; the contents are returned either way.
    if (const auto line = linux_host::refusalLine(file, content); line && report_)
        report_(*line);
    return std::move(content.values);
}

LinuxPreferencesStore::Domain* LinuxPreferencesStore::loadedDomain(const std::string& domain) {
    const auto file = domainFile(domain);
    if (file.empty())
        return nullptr;
    // The entry is created only after the file name is known to be valid, so a refused domain
    // leaves no entry in the map.
    Domain& d = domains_[domain];
    if (!d.isLoaded) {
        d.stored = readDomainFile(file);
        d.isLoaded = true;
    }
    return &d;
}

std::optional<plist::Value> LinuxPreferencesStore::copyAppValue(const std::string& key,
                                                                const std::string& domain) {
    std::lock_guard lock(mutex_);
    const Domain* d = loadedDomain(domain);
    if (!d)
        return std::nullopt;
    // Pending changes win over stored ones; a pending removal returns its empty value here, which
    // hides the stored value.
    if (const auto p = d->pending.find(key); p != d->pending.end())
        return p->second;
    if (const auto s = d->stored.find(key); s != d->stored.end())
        return s->second;
    return std::nullopt;
}

void LinuxPreferencesStore::setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                                        const std::string& domain) {
    std::lock_guard lock(mutex_);
    // Nothing is written here, and a change to an unusable domain is dropped.
    if (Domain* d = loadedDomain(domain))
        d->pending[key] = value;
}

bool LinuxPreferencesStore::synchronize(const std::string& domain) {
    std::lock_guard lock(mutex_);
    Domain* d = loadedDomain(domain);
    if (!d)
        return false;
    const auto file = domainFile(domain);
    // Start from the file as it is now, so that changes made by others to keys we did not
    // touch are kept, then lay our changes over it.
    plist::Dictionary merged = readDomainFile(file);
    // With nothing to write, the file is only read again, which picks up changes made by others.
    if (d->pending.empty()) {
        d->stored = std::move(merged);
        return true;
    }
    for (const auto& [key, value] : d->pending) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    if (!linux_host::writeDictionaryFile(file, merged))
        return false; // the changes stay pending
    d->pending.clear();
    // stored takes what the file holds after writing rather than the merged copy.
    d->stored = linux_host::readDictionaryFile(file).values;
    return true;
}

} // namespace vd
