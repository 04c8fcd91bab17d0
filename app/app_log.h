#pragma once
// The program's one diagnostic channel: single lines at four levels, appended to a log file
// (on a private serial queue) and sent to the system log.

#include <filesystem>
#include <functional>
#include <string>

namespace vd {

class AppLog {
public:
    enum class Level { Debug, Info, Warn, Error };

    AppLog() = delete;

    static void debug(const std::string& message);
    static void info(const std::string& message);
    static void warn(const std::string& message);
    static void error(const std::string& message);

    // Deletes the log file (synchronously, on the write queue) when logging is enabled.
    static void clearFile();

    static const std::filesystem::path& fileURL();
    static bool verboseEnabled();
    static bool loggingEnabled();

    // Waits until every line submitted so far has reached the file.
    static void flush();

    // Receives every line that passes its gate, with its level, on the caller's thread.
    using Observer = std::function<void(Level, const std::string&)>;
    static void setObserver(Observer observer);

    // Tests: forget the flags (they are computed again from the installed platform's
    // environment on next use) and write to `file` instead of the standard path.
    static void resetForTesting(const std::filesystem::path& file);
};

} // namespace vd
