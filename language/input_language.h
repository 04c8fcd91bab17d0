#pragma once
// The keyboard language as the rest of the program sees it: a normalised code, the text of the
// pointer badge, the source's display name and identifier.

#include "platform/color.h"

#include <string>

namespace vd {

struct InputLanguage {
    std::string code;        // "en", "ru", "zh-hans", "zh-hant", another 2-3 letter code, or "unknown"
    std::string badgeText;   // derived from `code` by badgeTextFor
    std::string displayName; // trimmed; "Unknown" when empty
    std::string sourceID;    // trimmed; "unknown" when empty

    // Normalises `code`, derives the badge text from the normalised code, and trims the name
    // and the identifier (substituting "Unknown" / "unknown" when nothing is left).
    InputLanguage(const std::string& code, const std::string& displayName, const std::string& sourceID);

    // The language of a source that cannot be recognised: "unknown", "??", "Unknown", "unknown".
    static const InputLanguage& unknown();

    // A raw language string ("en_US", " zh-Hant-HK ", "pt_BR") as a normalised code.
    static std::string normalizedCode(const std::string& raw);
    // The badge text of a normalised code: "En", "Ру", "简", "繁", "??", or the code in capitals.
    static std::string badgeTextFor(const std::string& code);
    // A colour of its own for a code without a fixed one; the same on every run.
    static Color stableColor(const std::string& code);

    friend bool operator==(const InputLanguage&, const InputLanguage&) = default;
};

// What one detection found.
struct LanguageState {
    InputLanguage language;

    friend bool operator==(const LanguageState&, const LanguageState&) = default;
};

} // namespace vd
