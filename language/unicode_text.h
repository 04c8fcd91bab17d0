#pragma once
// Small Unicode-aware text helpers over UTF-8 strings, shared by the language rules and the
// settings that hold identifiers.

#include <string>
#include <string_view>
#include <vector>

namespace vd::text {

// The Unicode scalar values of `utf8`; a malformed sequence gives one U+FFFD.
std::vector<char32_t> unicodeScalars(std::string_view utf8);

// Whether `scalar` is a whitespace or newline character: the space separators, line and
// paragraph separators, the controls U+0009 to U+000D, and U+0085.
bool isWhitespaceOrNewline(char32_t scalar);

// `utf8` without whitespace and newline characters at either end.
std::string trimmingWhitespaceAndNewlines(std::string_view utf8);

// Lower-cases every character that lower-cases to an ASCII letter (A to Z and the Kelvin sign)
// and keeps all others as they are. Enough wherever the result is only matched against
// lower-case ASCII words.
std::string lowercasedForMatching(std::string_view utf8);

// Whether `piece` is two or three ASCII letters a to z.
bool isShortLowercaseCode(std::string_view piece);

// `text` split at `separator`, without empty pieces.
std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator);

// `text` with every `from` replaced by `to`.
std::string replacingAll(std::string_view text, char from, char to);

} // namespace vd::text
