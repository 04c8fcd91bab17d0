// Interim implementation: gate and system log only; the file side follows.
#include "app/app_log.h"

#include "platform/platform.h"

#include <mutex>
#include <optional>

namespace vd {

namespace {
std::mutex stateMutex;
std::optional<bool> enabledFlag;
std::optional<bool> verboseFlag;
AppLog::Observer observer;
std::filesystem::path filePath = "/tmp/VavedozaveDavi.log";

bool truthy(const std::string* v) {
    if (!v)
        return false;
    if (*v == "1")
        return true;
    std::string lower;
    for (char c : *v)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return lower == "true";
}

void emit(AppLog::Level level, const std::string& message) {
    AppLog::Observer copy;
    {
        std::lock_guard lock(stateMutex);
        copy = observer;
    }
    if (copy)
        copy(level, message);
    if (Platform::isInstalled()) {
        const auto type = level == AppLog::Level::Debug  ? SystemLogType::Debug
                          : level == AppLog::Level::Info ? SystemLogType::Info
                                                         : SystemLogType::Error;
        Platform::current().systemLog().write(type, message);
    }
}
} // namespace

bool AppLog::loggingEnabled() {
    std::lock_guard lock(stateMutex);
    if (!enabledFlag) {
        const std::string* v =
            Platform::isInstalled() ? Platform::current().process().variable("BADGEPOINT_ENABLE_LOGS") : nullptr;
        enabledFlag = v == nullptr || truthy(v);
    }
    return *enabledFlag;
}

bool AppLog::verboseEnabled() {
    if (!loggingEnabled())
        return false;
    std::lock_guard lock(stateMutex);
    if (!verboseFlag) {
        const std::string* v =
            Platform::isInstalled() ? Platform::current().process().variable("BADGEPOINT_VERBOSE") : nullptr;
        verboseFlag = truthy(v);
    }
    return *verboseFlag;
}

void AppLog::debug(const std::string& m) {
    if (verboseEnabled())
        emit(Level::Debug, m);
}
void AppLog::info(const std::string& m) {
    if (loggingEnabled())
        emit(Level::Info, m);
}
void AppLog::warn(const std::string& m) {
    if (loggingEnabled())
        emit(Level::Warn, m);
}
void AppLog::error(const std::string& m) {
    if (loggingEnabled())
        emit(Level::Error, m);
}
void AppLog::clearFile() {}
const std::filesystem::path& AppLog::fileURL() {
    return filePath;
}
void AppLog::flush() {}
void AppLog::setObserver(Observer o) {
    std::lock_guard lock(stateMutex);
    observer = std::move(o);
}
void AppLog::resetForTesting(const std::filesystem::path& file) {
    std::lock_guard lock(stateMutex);
    enabledFlag.reset();
    verboseFlag.reset();
    filePath = file;
}

} // namespace vd
