/*
 * Builds and recognises a desktop-entry autostart file that starts the program's own executable.
 * contents quotes the executable path into the Exec value and adds the ownership line;
 * isOwnContent tells whether an existing file's bytes are ones this code writes.
 */
#include "app/autostart_entry.h"

#include "platform/utf8.h"

#include <sstream>

namespace vd {

namespace {

bool hasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::filesystem::path> AutostartEntry::path() const {
    const std::filesystem::path configuration = folders_.configuration();
    // An empty or relative configuration folder gives no path.
    if (configuration.empty() || !configuration.is_absolute())
        return std::nullopt;
    return configuration / kFolder / kFileName;
}

std::optional<std::string> AutostartEntry::execValue(const std::filesystem::path& executable) {
    const std::string path = executable.string();
    // Refuses a path that cannot stand on one Exec line: relative, not valid UTF-8, or holding a
    // control byte.
    if (!executable.is_absolute() || !utf8::isValid(path) || hasControlCharacter(path))
        return std::nullopt;
    // The argument, quoted for the Exec key.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Then the escapes of every string value, which readers undo first.
    std::string value;
    // Every backslash is then doubled once more. Example: /opt/a$b%c becomes "/opt/a\$b%%c" after
    // quoting and "/opt/a\\$b%%c" as the stored value.
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::string AutostartEntry::entryText(const std::string& exec, bool withOwnKey) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VavedozaveDavi\n"
           "Comment=Shows the keyboard language on the mouse pointer\n"
           "Exec=" +
           exec +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n"
           "X-GNOME-AutoRestart=false\n" +
           (withOwnKey ? std::string(kOwnKeyLine) + "\n" : std::string());
}

std::optional<std::vector<std::uint8_t>> AutostartEntry::contents() const {
    const auto executable = host_.executablePath();
    if (!executable)
        return std::nullopt;
    const auto exec = execValue(*executable);
    if (!exec)
        return std::nullopt;
    const std::string entry = entryText(*exec, true);
    return std::vector<std::uint8_t>(entry.begin(), entry.end());
}

bool AutostartEntry::isOwnContent(std::span<const std::uint8_t> content) const {
    const std::string text(content.begin(), content.end());
    std::istringstream lines(text);
    std::optional<std::string> exec;
    for (std::string line; std::getline(lines, line);) {
        // The ownership line anywhere in the file is enough.
        if (line == kOwnKeyLine)
            return true;
        if (line.rfind("Exec=", 0) == 0 && !exec)
            exec = line.substr(5);
    }
    // Without that line the file counts as own only when its whole text equals entryText for its
    // first Exec value with no ownership line, so any edit makes it foreign.
    return exec && text == entryText(*exec, false);
}

} // namespace vd
