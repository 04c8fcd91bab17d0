#include "app/autostart_entry.h"

namespace vd {

namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t scalar = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto continuation = static_cast<unsigned char>(text[i + k]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            scalar = (scalar << 6) | (continuation & 0x3F);
        }
        if ((length == 3 && scalar < 0x800) || (length == 4 && (scalar < 0x10000 || scalar > 0x10FFFF)) ||
            (scalar >= 0xD800 && scalar <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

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
    if (configuration.empty() || !configuration.is_absolute())
        return std::nullopt;
    return configuration / kFolder / kFileName;
}

std::optional<std::string> AutostartEntry::execValue(const std::filesystem::path& executable) {
    const std::string path = executable.string();
    if (!executable.is_absolute() || !isValidUtf8(path) || hasControlCharacter(path))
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
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> AutostartEntry::contents() const {
    const auto executable = host_.executablePath();
    if (!executable)
        return std::nullopt;
    const auto exec = execValue(*executable);
    if (!exec)
        return std::nullopt;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=VavedozaveDavi\n"
                              "Comment=Shows the keyboard language on the mouse pointer\n"
                              "Exec=" +
                              *exec +
                              "\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n"
                              "X-GNOME-AutoRestart=false\n";
    return std::vector<std::uint8_t>(entry.begin(), entry.end());
}

} // namespace vd
