/*
 * Registers an AppLog observer on construction that appends each level and message to a
 * mutex-guarded list, and clears the observer on destruction, so only lines logged while the
 * object exists are kept. The readers take a copy of the list under the lock, and messages,
 * contains and containsMessage all search such a copy, so they can run while other threads are
 * still logging.
 */
#pragma once
// Collects the log lines written while it exists.

#include "app/app_log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vd::test {

class LogCapture {
public:
    using Line = std::pair<AppLog::Level, std::string>;

    LogCapture() {
        AppLog::setObserver([this](AppLog::Level level, const std::string& message) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, message);
        });
    }
    ~LogCapture() { AppLog::setObserver(nullptr); }

    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& l : lines())
            out.push_back(l.second);
        return out;
    }
    bool contains(AppLog::Level level, const std::string& message) const {
        const auto all = lines();
        return std::find(all.begin(), all.end(), Line{level, message}) != all.end();
    }
    bool containsMessage(const std::string& message) const {
        const auto all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace vd::test
