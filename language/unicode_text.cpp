#include "language/unicode_text.h"

#include <cstdint>

namespace vd::text {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kKelvinSign = 0x212A;

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its scalar, or
// length 0 when it is malformed.
std::size_t decodeOne(std::string_view bytes, char32_t& scalar) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        scalar = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    scalar = value;
    return length;
}

void appendUtf8(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

} // namespace

std::vector<char32_t> unicodeScalars(std::string_view utf8) {
    std::vector<char32_t> scalars;
    scalars.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t scalar = 0;
        std::size_t length = decodeOne(utf8, scalar);
        if (length == 0) {
            scalar = kReplacementCharacter;
            length = 1;
        }
        scalars.push_back(scalar);
        utf8.remove_prefix(length);
    }
    return scalars;
}

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string trimmingWhitespaceAndNewlines(std::string_view utf8) {
    const auto scalars = unicodeScalars(utf8);
    std::size_t first = 0;
    std::size_t last = scalars.size();
    while (first < last && isWhitespaceOrNewline(scalars[first]))
        ++first;
    while (last > first && isWhitespaceOrNewline(scalars[last - 1]))
        --last;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = first; i < last; ++i)
        appendUtf8(out, scalars[i]);
    return out;
}

std::string lowercasedForMatching(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : unicodeScalars(utf8)) {
        if (c >= U'A' && c <= U'Z')
            appendUtf8(out, c - U'A' + U'a');
        else if (c == kKelvinSign)
            appendUtf8(out, U'k');
        else
            appendUtf8(out, c);
    }
    return out;
}

bool isShortLowercaseCode(std::string_view piece) {
    if (piece.size() < 2 || piece.size() > 3)
        return false;
    for (const char c : piece)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string replacingAll(std::string_view text, char from, char to) {
    std::string out(text);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

} // namespace vd::text
