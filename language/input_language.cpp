/*
 * Turns raw language strings into the normalised code, badge text and colour that InputLanguage
 * carries. The constructor initialises code before badgeText, in declaration order, and badgeText
 * is derived from that normalised code. normalizedCode keeps only the first hyphen-separated
 * piece, except that "zh" is narrowed to simplified or traditional by the qualifiers after it.
 */
#include "language/input_language.h"

#include "language/unicode_text.h"

#include <cstdint>
#include <set>

namespace vd {

namespace {

// Whitespace-only input falls back to the substitute, so "  " becomes "Unknown" or "unknown".
std::string trimmedOr(const std::string& value, const char* substitute) {
    std::string trimmed = text::trimmingWhitespaceAndNewlines(value);
    return trimmed.empty() ? substitute : trimmed;
}

// Only the ASCII letters a–z change, so the bytes of multi-byte UTF-8 sequences pass through
// untouched.
std::string asciiUppercased(std::string value) {
    for (char& c : value)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return value;
}

// FNV-1a, 32 bits, over whole Unicode scalar values (equal to the byte-wise hash for ASCII).
std::uint32_t fnv1a32OverScalars(const std::string& value) {
    // 2166136261 and 16777619 are the standard FNV-1a 32-bit offset basis and prime; each whole
    // scalar is XORed in and then multiplied, wrapping modulo 2^32.
    std::uint32_t hash = 2166136261u;
    for (const char32_t scalar : text::unicodeScalars(value)) {
        hash ^= static_cast<std::uint32_t>(scalar);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

InputLanguage::InputLanguage(const std::string& rawCode, const std::string& rawDisplayName,
                             const std::string& rawSourceID)
    : code(normalizedCode(rawCode)), badgeText(badgeTextFor(code)),
      displayName(trimmedOr(rawDisplayName, "Unknown")), sourceID(trimmedOr(rawSourceID, "unknown")) {}

const InputLanguage& InputLanguage::unknown() {
    // A function-local static, built on the first call and shared by every later one.
    static const InputLanguage instance("unknown", "Unknown", "unknown");
    return instance;
}

std::string InputLanguage::normalizedCode(const std::string& raw) {
    // Trimming comes first, and underscores become hyphens, so " en_US " and "en-US" both give the
    // pieces "en" and "us".
    const std::string cleaned =
        text::lowercasedForMatching(text::replacingAll(text::trimmingWhitespaceAndNewlines(raw), '_', '-'));
    if (cleaned.empty())
        return "unknown";
    // Empty pieces are dropped, so "-en" and "en--us" still start with "en".
    const auto pieces = text::splitDroppingEmpty(cleaned, '-');
    if (pieces.empty() || !text::isShortLowercaseCode(pieces.front()))
        return "unknown";
    if (pieces.front() != "zh")
        return pieces.front();

    // The qualifiers go into a set, so their order does not matter; "zh-hk-hans" gives "zh-hans"
    // because the simplified markers are checked first.
    const std::set<std::string> qualifiers(pieces.begin() + 1, pieces.end());
    const auto hasAny = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (qualifiers.count(word))
                return true;
        return false;
    };
    if (hasAny({"hans", "cn", "sg"}))
        return "zh-hans";
    if (hasAny({"hant", "tw", "hk", "mo"}))
        return "zh-hant";
    // "zh" on its own, or with qualifiers that are not listed, stays plain "zh".
    return "zh";
}

std::string InputLanguage::badgeTextFor(const std::string& code) {
    if (code == "en")
        return "En";
    if (code == "ru")
        return "\u0420\u0443"; // Ру
    if (code == "zh-hans")
        return "\u7B80"; // 简
    if (code == "zh-hant")
        return "\u7E41"; // 繁
    if (code == "unknown")
        return "??";
    const auto pieces = text::splitDroppingEmpty(code, '-');
    const std::string first = pieces.empty() ? code : pieces.front();
    return text::isShortLowercaseCode(first) ? asciiUppercased(first) : "??";
}

Color InputLanguage::stableColor(const std::string& code) {
    // The hash modulo 360, divided by 360, puts the hue in [0, 1); a hash of 725 gives 5/360.
    // Saturation, brightness and alpha are fixed.
    const double hue = static_cast<double>(fnv1a32OverScalars(code) % 360u) / 360.0;
    return Color::hsb(hue, 0.72, 0.78, 1.0);
}

} // namespace vd
