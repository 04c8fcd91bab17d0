/*
 * Serves settings from a cached parse of the plist file, which is read again whenever the file's
 * stamp changes. Every change goes through store, which rewrites the whole dictionary. The cache,
 * the in-memory overlay and the report callback are all touched only under one mutex, and
 * current() is the only place that refreshes the cache. While the file is too large, reads and
 * changes go to an in-memory dictionary instead of the file.
 */
#include "platform/linux/linux_user_defaults.h"

namespace vd {

LinuxUserDefaults::LinuxUserDefaults(const StandardFolders& folders)
    : LinuxUserDefaults(standardFile(folders)) {}

LinuxUserDefaults::LinuxUserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path LinuxUserDefaults::standardFile(const StandardFolders& folders) {
    const auto configuration = folders.configuration();
    // Without a configuration folder the path is empty, so it is not absolute, and object and
    // store then do nothing.
    if (configuration.empty())
        return {};
    return configuration / "VavedozaveDavi" / "defaults.plist";
}

void LinuxUserDefaults::setProblemReport(ProblemReport report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

const linux_host::DictionaryFileContent& LinuxUserDefaults::current() const {
    // A fresh read happens when nothing is cached yet or the stamp changed; an unchanged stamp
    // reuses the parse and reports nothing again.
    if (cached_ && cached_->stamp == files::stampOf(file_))
        return *cached_;
    cached_ = linux_host::readDictionaryFile(file_);
    // Once the file is no longer too large, changes kept in memory are dropped in favour of what
    // the file holds.
    if (cached_->problem != files::ReadProblem::TooLarge)
        inMemory_.reset();
    if (const auto line = linux_host::refusalLine(file_, *cached_); line && report_)
        report_(*line);
    return *cached_;
}

std::optional<plist::Value> LinuxUserDefaults::object(const std::string& key) const {
    if (!file_.is_absolute())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto& content = current();
    // The in-memory dictionary exists only after a store made while the file was too large, and it
    // then hides the file's values.
    const plist::Dictionary& values = inMemory_ ? *inMemory_ : content.values;
    const auto it = values.find(key);
    if (it == values.end())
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
    const bool isTooLarge = current().problem == files::ReadProblem::TooLarge;
    plist::Dictionary values = isTooLarge ? inMemory_.value_or(plist::Dictionary{}) : current().values;
    if (isTooLarge) {
        if (value)
            values[key] = *value;
        else
            values.erase(key);
        inMemory_ = std::move(values);
        // False because nothing reached the disk; the change lasts only until a read finds the
        // file no longer too large.
        return false;
    }
    if (!value && !values.contains(key))
        return true; // nothing to remove; an unusable file is left alone
    if (value)
        values[key] = *value;
    else
        values.erase(key);
    // Clearing the cache makes the next read parse what was just written, even if the new stamp
    // matched the old one.
    cached_.reset();
    return linux_host::writeDictionaryFile(file_, values);
}

} // namespace vd
