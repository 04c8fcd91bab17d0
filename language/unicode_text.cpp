/*
 * Decodes UTF-8 into Unicode scalars and encodes them back: trimming and lower-casing decode with
 * unicodeScalars and re-encode with utf8::append, so a malformed byte comes out as U+FFFD.
 * Splitting, replacing and the short-code test work on bytes.
 */
#include "language/unicode_text.h"

#include "platform/utf8.h"

#include <cstdint>

namespace vd::text {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kKelvinSign = 0x212A;

} // namespace

std::vector<char32_t> unicodeScalars(std::string_view utf8) {
    std::vector<char32_t> scalars;
    scalars.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t scalar = 0;
        std::size_t length = utf8::decodeOne(utf8, scalar);
        // A zero length is taken as malformed: one byte is skipped and U+FFFD kept, so the byte
        // 0xFF followed by "A" gives U+FFFD, U+0041.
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
        utf8::append(out, scalars[i]);
    return out;
}

std::string lowercasedForMatching(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : unicodeScalars(utf8)) {
        // Only A to Z and the Kelvin sign change; "É" stays "É".
        if (c >= U'A' && c <= U'Z')
            utf8::append(out, c - U'A' + U'a');
        else if (c == kKelvinSign)
            utf8::append(out, U'k');
        else
            utf8::append(out, c);
    }
    return out;
}

bool isShortLowercaseCode(std::string_view piece) {
    if (piece.size() < 2 || piece.size() > 3)
        return false;
    // Bytes are tested, so "en" and "eng" pass while "EN", "e" and any non-ASCII letter fail.
    for (const char c : piece)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The <= and the clamp of npos to the size take the piece after the last separator; "a,,b,"
    // gives "a" and "b", and an empty text gives no pieces.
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
