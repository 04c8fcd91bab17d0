/*
 * Tests LanguageDetector against a simulated platform: each test makes a chosen input source
 * current, calls detect, and checks the code, badge, display name and source identifier of the
 * result along with the captured log lines. Detection takes one of two paths. A usable Languages
 * list decides the language. Otherwise a keyword table is searched, in its order, over the
 * identifier and the name. The fixture binds the detector to the same simulated sources that the
 * helpers replace, so every detect call sees the source the test has just set.
 */
#include "language/language_detector.h"

#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vd {
namespace {

using Properties = std::map<InputSourceProperty, plist::Value>;

// Gives each test a simulated platform, a log capture and a detector built on the platform's input
// sources.
class LanguageDetectorTest : public test::SimTest {
  protected:
    // The verbose variable goes into the simulated process environment before the app log is reset
    // to its file, so each test starts from that setting and a fresh log. The tests below expect
    // Debug lines.
    LanguageDetectorTest() {
        platform.process().environment_["BADGEPOINT_VERBOSE"] = "1";
        AppLog::resetForTesting(AppLog::fileURL());
    }

    // Replaces the current source with a SimInputSource that holds only the given properties. The
    // detector reads the same inputSources object, so the next detect sees exactly these
    // properties and nothing else.
    LanguageState detectWith(Properties properties) {
        platform.inputSources().current = std::make_shared<sim::SimInputSource>(std::move(properties));
        return detector.detect();
    }

    // A source that does not list its languages.
    LanguageState detectUnlisted(const std::string& sourceID, const std::string& name) {
        return detectWith(
            {{InputSourceProperty::InputSourceID, sourceID}, {InputSourceProperty::LocalizedName, name}});
    }

    // Collects the log lines written during the test. log.clear() lets a loop check only what its
    // own iteration wrote.
    test::LogCapture log;
    // Bound to platform.inputSources(), the object that detectWith and the tests change.
    LanguageDetector detector{platform.inputSources()};
};

// With no current source the result is InputLanguage::unknown(), and exactly one Warn line is
// written, with no Debug line.
TEST_F(LanguageDetectorTest, NoCurrentSourceGivesUnknownWithWarning) {
    platform.inputSources().current = nullptr;
    EXPECT_EQ(detector.detect().language, InputLanguage::unknown());
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {AppLog::Level::Warn, "LanguageDetector: no current keyboard input source"}}));
}

// A detector built with no arguments uses the platform's installed sources. The one added layout
// is current, so its listed "de" decides.
TEST_F(LanguageDetectorTest, DefaultsToTheInstalledPlatformsSources) {
    platform.inputSources().addKeyboardLayout("xkb:de", "German", {"de"});
    LanguageDetector fromPlatform;
    EXPECT_EQ(fromPlatform.detect().language.code, "de");
}

// The listed language wins over a name that says otherwise. The first list element decides, so
// "en-US" before "ru" gives "en". A region is dropped ("de_CH" gives "de"), while a script stays,
// lower-cased ("zh-Hant" gives "zh-hant"). The display name and source identifier pass through
// unchanged.
TEST_F(LanguageDetectorTest, ListedLanguageDecides) {
    struct Case {
        plist::Array languages;
        std::string name;
        std::string code;
        std::string badge;
    };
    const std::vector<Case> cases = {
        {{"ru"}, "U.S. English", "ru", "\u0420\u0443"},
        {{"en-US", "ru"}, "Russian", "en", "En"},
        {{"zh-Hant"}, "Pinyin - Simplified", "zh-hant", "\u7E41"},
        {{"de_CH"}, "Swiss", "de", "DE"},
        // A listed language that cannot be normalised is not second-guessed by the keywords.
        {{"english"}, "Russian", "unknown", "??"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its display name, since the loop runs them all in one test.
        SCOPED_TRACE(c.name);
        const auto state = detectWith({{InputSourceProperty::InputSourceID, "com.example.layout"},
                                       {InputSourceProperty::LocalizedName, c.name},
                                       {InputSourceProperty::Languages, c.languages}});
        EXPECT_EQ(state.language.code, c.code);
        EXPECT_EQ(state.language.badgeText, c.badge);
        EXPECT_EQ(state.language.displayName, c.name);
        EXPECT_EQ(state.language.sourceID, "com.example.layout");
    }
}

// The identifier's surrounding blanks are logged as given. The name's line feed is written as a
// backslash and "n". raw is the listed value "ru_RU" and normalized is the code it yields, "ru".
TEST_F(LanguageDetectorTest, ListedLanguageLogLine) {
    detectWith({{InputSourceProperty::InputSourceID, " com.example.ru "},
                {InputSourceProperty::LocalizedName, "Russian\n"},
                {InputSourceProperty::Languages, plist::Array{"ru_RU"}}});
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  // The line feed of the name is escaped: the name cannot start a line.
                  {AppLog::Level::Debug, "LanguageDetector via input languages: sourceID= com.example.ru  "
                                         "name=Russian\\n raw=ru_RU normalized=ru"}}));
}

// Each unusable list (empty, a leading empty string, a non-string element, or a value that is not
// an array) is ignored rather than failing detection. The keyword "russian" in the identifier and
// name then decides.
TEST_F(LanguageDetectorTest, UnusableLanguageListFallsBackToKeywords) {
    const std::vector<std::pair<std::string, plist::Value>> lists = {
        {"empty array", plist::Array{}},
        {"empty first element", plist::Array{"", "de"}},
        {"not all strings", plist::Array{"de", 7}},
        {"not an array", plist::Value("de")},
    };
    for (const auto& [label, languages] : lists) {
        SCOPED_TRACE(label);
        // Cleared per case so that contains() proves this iteration wrote the fallback line.
        log.clear();
        const auto state = detectWith({{InputSourceProperty::InputSourceID, "com.example.keylayout.Russian"},
                                       {InputSourceProperty::LocalizedName, "Russian"},
                                       {InputSourceProperty::Languages, languages}});
        EXPECT_EQ(state.language.code, "ru");
        EXPECT_TRUE(log.contains(AppLog::Level::Debug,
                                 "LanguageDetector via fallback: "
                                 "sourceID=com.example.keylayout.Russian name=Russian code=ru"));
    }
}

// The expected table must match LanguageDetector::kKeywordTable entry for entry, in order. Each
// keyword is then shown to be found in the identifier and, upper-cased, in the name, so matching
// ignores case.
TEST_F(LanguageDetectorTest, EveryKeywordGivesItsCode) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"russian", "ru"},
        {"itabc", "zh-hans"},
        {"abc", "en"},
        {"us", "en"},
        {"english", "en"},
        {"dutch", "nl"},
        {"nederlands", "nl"},
        {"nederland", "nl"},
        {"netherlands", "nl"},
        {"flemish", "nl"},
        {"vlaams", "nl"},
        {"belgian", "nl"},
        {"ukrainian", "uk"},
        {"german", "de"},
        {"french", "fr"},
        {"spanish", "es"},
        {"italian", "it"},
        {"portuguese", "pt"},
        {"japanese", "ja"},
        {"kotoeri", "ja"},
        {"korean", "ko"},
        {"hangul", "ko"},
        {"scim", "zh-hans"},
        {"wubi", "zh-hans"},
        {"shuangpin", "zh-hans"},
        {"simplified", "zh-hans"},
        {"pinyin", "zh-hans"},
        {"tcim", "zh-hant"},
        {"cangjie", "zh-hant"},
        {"zhuyin", "zh-hant"},
        {"traditional", "zh-hant"},
        {"chinese", "zh"},
    };
    // ASSERT rather than EXPECT, so the indexing below never runs past the end of kKeywordTable.
    ASSERT_EQ(LanguageDetector::kKeywordTable.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [keyword, code] = table[i];
        SCOPED_TRACE(keyword);
        EXPECT_EQ(LanguageDetector::kKeywordTable[i].keyword, keyword);
        // In the identifier, upper-cased, and in the name.
        EXPECT_EQ(detectUnlisted("x." + keyword, "").language.code, code);
        std::string upper = keyword;
        // Shifting by 'A' - 'a' upper-cases only because every keyword in the table is lower-case
        // ASCII letters. "itabc" becomes "ITABC".
        for (char& ch : upper)
            ch = static_cast<char>(ch - 'a' + 'A');
        // The identifier "x" holds no keyword, so only the upper-cased name can match.
        EXPECT_EQ(detectUnlisted("x", upper).language.code, code);
    }
}

// Table order settles overlaps: "russian" comes before "us" and "itabc" before "abc", so the
// longer word wins. A keyword may sit in either the identifier ("Belgian", with the name
// "Belgisch" matching nothing) or the name. "Chinese" with no script word gives plain "zh", and
// "Greek" matches nothing.
TEST_F(LanguageDetectorTest, KeywordOrderAndHaystack) {
    struct Case {
        std::string sourceID;
        std::string name;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"com.apple.keylayout.Russian", "Russian", "ru"},          // not "us"
        {"com.apple.inputmethod.SCIM.ITABC", "Pinyin", "zh-hans"}, // not "abc"
        {"com.apple.keylayout.US", "U.S.", "en"},
        {"com.apple.keylayout.ABC", "ABC", "en"},
        {"com.example.Belgian", "Belgisch", "nl"},
        {"com.example.TCIM.Cangjie", "Cangjie", "zh-hant"},
        {"com.example.layout", "Nederlands", "nl"},
        {"com.example.layout", "Chinese", "zh"},
        {"com.example.layout", "Greek", "unknown"},
        {"com.example.zhu_yin", "Layout", "unknown"}, // "_" becomes "-", so no "zhuyin"
        {"com.example.zhu", "yin", "unknown"},        // identifier and name are joined by a blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sourceID + " / " + c.name);
        EXPECT_EQ(detectUnlisted(c.sourceID, c.name).language.code, c.code);
    }
}

// With no properties at all, the fallback line shows the substitutes "unknown" for the identifier
// and "Unknown" for the name. It is the only message logged.
TEST_F(LanguageDetectorTest, MissingPropertiesGiveSubstitutes) {
    const auto state = detectWith({});
    EXPECT_EQ(state.language, InputLanguage::unknown());
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "LanguageDetector via fallback: sourceID=unknown name=Unknown code=unknown"}));

    // Mistyped properties count as missing.
    const auto mistyped =
        detectWith({{InputSourceProperty::InputSourceID, 12}, {InputSourceProperty::LocalizedName, true}});
    EXPECT_EQ(mistyped.language, InputLanguage::unknown());
}

// A name of blanks only is shown as "Unknown". The identifier and the listed code are still used.
TEST_F(LanguageDetectorTest, BlankNameGivesUnknownDisplayName) {
    const auto state = detectWith({{InputSourceProperty::InputSourceID, "com.example.ru"},
                                   {InputSourceProperty::LocalizedName, "   "},
                                   {InputSourceProperty::Languages, plist::Array{"ru"}}});
    EXPECT_EQ(state.language.displayName, "Unknown");
    EXPECT_EQ(state.language.sourceID, "com.example.ru");
    EXPECT_EQ(state.language.code, "ru");
}

// The first added layout starts as current. After switchTo, the same detector reports the new
// source in full: its code, name and identifier.
TEST_F(LanguageDetectorTest, FollowsTheCurrentSource) {
    auto& sources = platform.inputSources();
    sources.addKeyboardLayout("xkb:us", "English (US)", {"en"});
    sources.addKeyboardLayout("xkb:ru", "Russian", {"ru"});
    EXPECT_EQ(detector.detect().language.code, "en");
    sources.switchTo("xkb:ru");
    EXPECT_EQ(detector.detect().language, InputLanguage("ru", "Russian", "xkb:ru"));
}

} // namespace
} // namespace vd
