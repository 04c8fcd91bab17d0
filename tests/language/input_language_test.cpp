/*
 * Tests InputLanguage's pure helpers and its value type. normalizedCode turns a raw locale string
 * into a short code, badgeTextFor maps a code to its badge text, and stableColor derives a colour
 * from the code. The constructor normalises the code, derives the badge, and trims the name and
 * source id. Each test runs a table of cases in a loop and puts the input in the failure message,
 * and unknown() is checked as one shared instance that a blank construction equals.
 */
#include "language/input_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

// Pairs one input with the string the function under test must return for it.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(InputLanguageTest, NormalizedCode) {
    // Unicode spaces are trimmed, underscores split like hyphens, case is folded, and the first
    // non-empty piece is kept only if it is two or three letters. Chinese goes to hant or hans
    // when a whole piece names a script or region, and the simplified markers win when both
    // appear.
    const std::vector<TextCase> cases = {
        {"", "unknown"},
        {"   ", "unknown"},
        {" \t\n", "unknown"},
        {"  EN_us\n", "en"},
        {"en-US", "en"},
        {"en", "en"},
        {"pt_BR", "pt"},
        {"yue-Hant", "yue"},
        {"--en", "en"},
        {"en--", "en"},
        {"\u00A0ru\u3000", "ru"}, // no-break and ideographic spaces are trimmed too
        {"zh_TW", "zh-hant"},
        {"zh-Hant-HK", "zh-hant"},
        {"zh-HK", "zh-hant"},
        {"zh-MO", "zh-hant"},
        {"zh-Hans", "zh-hans"},
        {"zh-CN", "zh-hans"},
        {"zh-SG", "zh-hans"},
        {"zh-Hant-CN", "zh-hans"}, // the simplified markers are tested first
        {"zh-MO-SG", "zh-hans"},
        {"zh", "zh"},
        {"ZH", "zh"},
        {"zh-Latn", "zh"},
        {"zh-hansx", "zh"}, // whole pieces only
        {"english", "unknown"},
        {"e", "unknown"},
        {"e1", "unknown"},
        {"-", "unknown"},
        {"___", "unknown"},
        {"x-foo", "unknown"},
        {"en US", "unknown"},
        {"ру", "unknown"},
        {"\u212Ao", "ko"}, // the Kelvin sign lower-cases to k
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputLanguage::normalizedCode(c.input), c.expected) << "input: \"" << c.input << "\"";
}

TEST(InputLanguageTest, BadgeText) {
    const std::vector<TextCase> cases = {
        {"en", "En"},
        {"ru", "\u0420\u0443"},
        {"zh-hans", "\u7B80"},
        {"zh-hant", "\u7E41"},
        {"unknown", "??"},
        {"de", "DE"},
        {"zh", "ZH"},
        {"yue", "YUE"},
        {"pt-br", "PT"},
        {"-de", "DE"},
        {"EN", "??"},
        {"Ru", "??"},
        {"", "??"},
        {"-", "??"},
        {"engl", "??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputLanguage::badgeTextFor(c.input), c.expected) << "code: \"" << c.input << "\"";
}

TEST(InputLanguageTest, StableColorHashesUnicodeScalars) {
    struct ColorCase {
        std::string code;
        int hueDegrees; // FNV-1a (32 bits) over the scalars, modulo 360
    };
    const std::vector<ColorCase> cases = {
        {"", 61},        {"a", 340},           {"de", 338},
        {"yue", 306},    {"\u0420\u0443", 44}, // two scalars, not four bytes
        {"\u7B80", 319},
    };
    // Saturation 0.72, brightness 0.78 and opacity 1.0 are fixed, so only the hue depends on the
    // code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InputLanguage::stableColor(c.code), Color::hsb(c.hueDegrees / 360.0, 0.72, 0.78, 1.0));
    }
    // The colour depends only on the content, not on how the string was built.
    EXPECT_EQ(InputLanguage::stableColor("fr"), InputLanguage::stableColor(std::string("f") + "r"));
    EXPECT_NE(InputLanguage::stableColor("fr"), InputLanguage::stableColor("de"));
}

TEST(InputLanguageTest, ConstructionNormalisesAndTrims) {
    // Code and badge come from normalisation, while name and source id are only trimmed at the
    // ends.
    const InputLanguage language(" ru_RU ", "  Russian\n", "\tcom.example.keylayout.Russian ");
    EXPECT_EQ(language.code, "ru");
    EXPECT_EQ(language.badgeText, "\u0420\u0443");
    EXPECT_EQ(language.displayName, "Russian");
    EXPECT_EQ(language.sourceID, "com.example.keylayout.Russian");

    // Once trimmed to nothing, the name falls back to Unknown and the source id to unknown.
    const InputLanguage blank("zh_TW", "   ", "\n");
    EXPECT_EQ(blank.code, "zh-hant");
    EXPECT_EQ(blank.badgeText, "\u7E41");
    EXPECT_EQ(blank.displayName, "Unknown");
    EXPECT_EQ(blank.sourceID, "unknown");

    // Inner spaces survive trimming.
    const InputLanguage inner("de", "Swiss German", "a b");
    EXPECT_EQ(inner.displayName, "Swiss German");
    EXPECT_EQ(inner.sourceID, "a b");
}

TEST(InputLanguageTest, UnknownLanguage) {
    // Each call returns the same object, compared here by address.
    const InputLanguage& unknown = InputLanguage::unknown();
    EXPECT_EQ(unknown.code, "unknown");
    EXPECT_EQ(unknown.badgeText, "??");
    EXPECT_EQ(unknown.displayName, "Unknown");
    EXPECT_EQ(unknown.sourceID, "unknown");
    EXPECT_EQ(&unknown, &InputLanguage::unknown());
    EXPECT_EQ(InputLanguage("", "", ""), unknown);
}

TEST(InputLanguageTest, EqualOnlyWhenAllFieldsAreEqual) {
    // Equality is checked after normalising and trimming, so en_US and padded strings still equal
    // the base, while a change to any single field breaks it.
    const InputLanguage base("en", "ABC", "com.example.abc");
    EXPECT_EQ(base, InputLanguage("en_US", " ABC", "com.example.abc "));
    EXPECT_NE(base, InputLanguage("en", "ABC", "com.example.us"));
    EXPECT_NE(base, InputLanguage("en", "U.S.", "com.example.abc"));
    EXPECT_NE(base, InputLanguage("de", "ABC", "com.example.abc"));
    // LanguageState compares equal exactly when its language does.
    EXPECT_EQ(LanguageState{base}, LanguageState{base});
    EXPECT_NE(LanguageState{base}, LanguageState{InputLanguage::unknown()});
}

} // namespace
} // namespace vd
