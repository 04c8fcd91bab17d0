#pragma once
// The program's one diagnostic channel: single lines at four levels, appended to a log file
// (on a private serial queue) and sent to the system log. A message is written as escaped()
// gives it, so that no value inside it (a layout name an X client chose, a path) can start a
// line of its own or send a terminal its control sequences.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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

    // The message as it is logged: well-formed UTF-8 with no control character in it, nor any
    // character that reorders or hides text. A backslash becomes "\\", line feed, carriage
    // return and tab "\n", "\r" and "\t", any other control character (U+0000-U+001F,
    // U+007F-U+009F), format character (category Cf: the bidirectional controls, zero-width and
    // invisible characters) or line and paragraph separator "\u" and four hexadecimal digits
    // ("\U" and eight above U+FFFF), and a byte that is not part of well-formed UTF-8 "\x" and
    // two.
    static std::string escaped(std::string_view message);

    // The longest message logged whole, in bytes before escaping; a longer one is cut there
    // (between two characters) and ends with " [... cut: N bytes in all]".
    static constexpr std::size_t kMaxMessageBytes = 4096;
    // escaped(), with that bound: what a log line holds.
    static std::string logged(std::string_view message);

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
