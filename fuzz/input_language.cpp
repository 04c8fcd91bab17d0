// The language rules over arbitrary text: a normalised code is always one of the shapes the
// rest of the program expects, normalising it again changes nothing, and every code has a
// badge.

#include "language/input_language.h"
#include "fuzz/support/fuzz_host.h"
#include "language/unicode_text.h"

#include <cstddef>
#include <cstdint>

using namespace vd;

namespace {

// The three fixed words, or anything that passes text::isShortLowercaseCode, which is the same
// test normalizedCode applies to the first piece it keeps.
bool isExpectedCode(const std::string& code) {
    return code == "unknown" || code == "zh-hans" || code == "zh-hant" || text::isShortLowercaseCode(code);
}

// The five fixed badges that badgeTextFor returns, or else two or three ASCII capitals as
// asciiUppercased makes from a short code: "ENG" passes, while "Eng" and "E" fail.
bool isExpectedBadge(const std::string& badge) {
    if (badge == "??" || badge == "En" || badge == "\u0420\u0443" || badge == "\u7B80" || badge == "\u7E41")
        return true;
    if (badge.size() < 2 || badge.size() > 3)
        return false;
    for (const char c : badge)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

// Only the first and last Unicode scalars are checked, and an empty string counts as trimmed.
bool isTrimmed(const std::string& value) {
    const auto scalars = text::unicodeScalars(value);
    return scalars.empty() ||
           (!text::isWhitespaceOrNewline(scalars.front()) && !text::isWhitespaceOrNewline(scalars.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw = fuzz::asString(data, size);

    const std::string code = InputLanguage::normalizedCode(raw);
    FUZZ_CHECK(isExpectedCode(code));
    FUZZ_CHECK(InputLanguage::normalizedCode(code) == code);
    FUZZ_CHECK(isExpectedBadge(InputLanguage::badgeTextFor(code)));
    // The raw, unnormalised text must also give a badge of a known shape, because badgeTextFor has
    // its own fallbacks for text that is not a code.
    FUZZ_CHECK(isExpectedBadge(InputLanguage::badgeTextFor(raw)));

    // The same raw text is used as code, display name and identifier, so an all-whitespace input
    // exercises the "Unknown" and "unknown" substitutions.
    const InputLanguage language(raw, raw, raw);
    FUZZ_CHECK(language.code == code);
    FUZZ_CHECK(language.badgeText == InputLanguage::badgeTextFor(code));
    FUZZ_CHECK(!language.displayName.empty() && isTrimmed(language.displayName));
    FUZZ_CHECK(!language.sourceID.empty() && isTrimmed(language.sourceID));

    // Any text, including invalid UTF-8, must give RGB components within [0, 1] and an alpha of
    // exactly 1.
    const Color colour = InputLanguage::stableColor(raw);
    for (const double component : {colour.red, colour.green, colour.blue})
        FUZZ_CHECK(component >= 0 && component <= 1);
    FUZZ_CHECK(colour.alpha == 1);
    return 0;
}
