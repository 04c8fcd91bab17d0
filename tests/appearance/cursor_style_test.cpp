/*
 * Checks the cursor-style table in two ways. First, each style's raw string and the parse back
 * must be exact inverses, in the order of kAllCursorStyles. Second, marker() must give the exact
 * badge description expected for each style and language. The system style must give no marker at
 * all, so only the badge styles are traced case by case.
 */
#include "appearance/cursor_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

TEST(CursorStyleTest, RawValuesRoundTripExactly) {
    const std::vector<std::pair<CursorStyle, std::string>> styles = {
        {CursorStyle::system, "system"},
        {CursorStyle::letterBadge, "letterBadge"},
        {CursorStyle::dotBadge, "dotBadge"},
        {CursorStyle::highContrast, "highContrast"},
    };
    // Asserting the sizes first keeps the indexing of kAllCursorStyles below inside its bounds,
    // and a style added without a row in this table fails at this point.
    ASSERT_EQ(kAllCursorStyles.size(), styles.size());
    for (std::size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(kAllCursorStyles[i], styles[i].first);
        EXPECT_EQ(rawValue(styles[i].first), styles[i].second);
        EXPECT_EQ(cursorStyleFromRaw(styles[i].second), styles[i].first);
    }
    // Parsing is exact: a change of case, a leading or trailing space, a bare prefix and the empty
    // string all give nullopt rather than a nearby style.
    for (const char* invalid :
         {"", "System", "letterbadge", "LetterBadge", " dotBadge", "highContrast ", "dot"})
        EXPECT_EQ(cursorStyleFromRaw(invalid), std::nullopt) << invalid;
}

TEST(CursorStyleTest, SystemStyleHasNoMarker) {
    // One known language and the unknown one, so the system style's nullopt cannot depend on the
    // language.
    for (const auto& language : {InputLanguage("en", "ABC", "abc"), InputLanguage::unknown()})
        EXPECT_EQ(marker(CursorStyle::system, language), std::nullopt);
}

TEST(CursorStyleTest, MarkerPerStyleAndLanguage) {
    const InputLanguage english("en", "ABC", "com.example.abc");
    const InputLanguage russian("ru", "Russian", "com.example.ru");
    const InputLanguage german("de", "German", "com.example.de");
    // English expects this fixed blue rather than InputLanguage::stableColor("en"), and Russian
    // expects system red. German and the unknown language expect stableColor of their code, with
    // "unknown" used for the unknown language.
    const Color englishBlue = Color::rgb(0.0, 0.2, 0.7, 1.0);

    struct Case {
        CursorStyle style;
        const InputLanguage& language;
        CursorMarker expected;
    };
    const std::vector<Case> cases = {
        {CursorStyle::letterBadge,
         english,
         {"En", englishBlue, Color::white(), Color::white().withAlpha(0.85), 18, 1.0}},
        {CursorStyle::letterBadge,
         russian,
         {"\u0420\u0443", Color::systemRed(), Color::white(), Color::white().withAlpha(0.85), 18, 1.0}},
        {CursorStyle::letterBadge,
         german,
         {"DE", InputLanguage::stableColor("de"), Color::white(), Color::white().withAlpha(0.85), 18, 1.0}},
        {CursorStyle::letterBadge,
         InputLanguage::unknown(),
         {"??", InputLanguage::stableColor("unknown"), Color::white(), Color::white().withAlpha(0.85), 18,
          1.0}},
        {CursorStyle::dotBadge,
         english,
         {std::nullopt, englishBlue, Color::clear(), Color::black().withAlpha(0.85), 18, 1.4}},
        {CursorStyle::dotBadge,
         russian,
         {std::nullopt, Color::systemRed(), Color::clear(), Color::black().withAlpha(0.85), 18, 1.4}},
        {CursorStyle::dotBadge,
         german,
         {std::nullopt, InputLanguage::stableColor("de"), Color::clear(), Color::black().withAlpha(0.85), 18,
          1.4}},
        {CursorStyle::highContrast,
         english,
         {"En", Color::systemYellow(), Color::black(), Color::black().withAlpha(0.9), 18, 1.2}},
        {CursorStyle::highContrast,
         german,
         {"DE", Color::systemYellow(), Color::black(), Color::black().withAlpha(0.9), 18, 1.2}},
        {CursorStyle::highContrast,
         InputLanguage::unknown(),
         {"??", Color::systemYellow(), Color::black(), Color::black().withAlpha(0.9), 18, 1.2}},
    };
    for (const auto& c : cases) {
        // The same expectation line runs for every case, so each failure is labelled with its
        // style and language code.
        SCOPED_TRACE(std::string(rawValue(c.style)) + " " + c.language.code);
        EXPECT_EQ(marker(c.style, c.language), c.expected);
    }
}

} // namespace
} // namespace vd
