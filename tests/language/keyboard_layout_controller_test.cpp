/*
 * Tests KeyboardLayoutController against a simulated input source list. enabledSelectableSources
 * filters and sorts sources into menu choices, and sourceExists and sourceChoice find one of them
 * by exact identifier. choice describes a single source handle, and selectSource selects a listed
 * source and logs the outcome. Each test adds layouts to the simulator, sometimes overwriting or
 * erasing a property to reach an edge case, then checks the controller's answer and the captured
 * log lines.
 */
#include "language/keyboard_layout_controller.h"

#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

using Level = AppLog::Level;
using Choice = KeyboardInputSourceChoice;

// Holds a default-constructed controller and a log capture, and its helpers project the listed
// choices to ids or names in list order.
class KeyboardLayoutControllerTest : public test::SimTest {
  protected:
    sim::SimInputSources& sources() { return platform.inputSources(); }
    std::vector<std::string> listedIDs() {
        std::vector<std::string> ids;
        for (const auto& c : controller.enabledSelectableSources())
            ids.push_back(c.sourceID);
        return ids;
    }
    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        for (const auto& c : controller.enabledSelectableSources())
            names.push_back(c.localizedName);
        return names;
    }

    KeyboardLayoutController controller;
    test::LogCapture log;
};

// Each choice carries id, name, normalised code and badge, and odd property values fall back to
// defaults rather than dropping the source.
TEST_F(KeyboardLayoutControllerTest, DescribesEachSourceForTheMenu) {
    sources().addKeyboardLayout("com.apple.keylayout.Russian", "Russian", {"ru"});
    sources().addKeyboardLayout("com.apple.keylayout.TraditionalPinyin", "Pinyin - Traditional",
                                {"zh-Hant", "en"});
    sources().addKeyboardLayout("com.apple.keylayout.Brazilian", "Brazilian", {"pt-BR"});
    // No languages, a blank language, an array with a non-string element, or no languages property
    // at all each give the unknown code.
    sources().addKeyboardLayout("org.example.noLanguages", "Custom", {});
    sources().addKeyboardLayout("org.example.blankLanguage", "Blank", {""});
    sources()
        .addKeyboardLayout("org.example.mixedLanguages", "Mixed", {"de"})
        ->properties[InputSourceProperty::Languages] =
        plist::Value(plist::Array{plist::Value("de"), plist::Value(7)});
    sources()
        .addKeyboardLayout("org.example.languagesMissing", "Bare", {"de"})
        ->properties.erase(InputSourceProperty::Languages);
    // A missing or non-string name falls back to the source id.
    sources()
        .addKeyboardLayout("org.example.nameless", "x", {"de"})
        ->properties.erase(InputSourceProperty::LocalizedName);
    sources()
        .addKeyboardLayout("org.example.numericName", "x", {"fr"})
        ->properties[InputSourceProperty::LocalizedName] = plist::Value(12);

    // Sorted by name ignoring case, using the id where the name fell back. Only the first language
    // counts, so the Pinyin layout reads zh-hant, and the title is the name followed by the badge
    // in brackets.
    const std::vector<std::pair<Choice, std::string>> expected = {
        {{"org.example.languagesMissing", "Bare", "unknown", "??"}, "Bare [??]"},
        {{"org.example.blankLanguage", "Blank", "unknown", "??"}, "Blank [??]"},
        {{"com.apple.keylayout.Brazilian", "Brazilian", "pt", "PT"}, "Brazilian [PT]"},
        {{"org.example.noLanguages", "Custom", "unknown", "??"}, "Custom [??]"},
        {{"org.example.mixedLanguages", "Mixed", "unknown", "??"}, "Mixed [??]"},
        {{"org.example.nameless", "org.example.nameless", "de", "DE"}, "org.example.nameless [DE]"},
        {{"org.example.numericName", "org.example.numericName", "fr", "FR"}, "org.example.numericName [FR]"},
        {{"com.apple.keylayout.TraditionalPinyin", "Pinyin - Traditional", "zh-hant", "繁"},
         "Pinyin - Traditional [繁]"},
        {{"com.apple.keylayout.Russian", "Russian", "ru", "Ру"}, "Russian [Ру]"},
    };
    const auto listed = controller.enabledSelectableSources();
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i], expected[i].first) << i;
        EXPECT_EQ(listed[i].menuTitle(), expected[i].second) << i;
    }
}

TEST_F(KeyboardLayoutControllerTest, MenuTitleFallsBackToTheCodeWhenTheBadgeTextIsEmpty) {
    // An empty badge makes the title show the upper-cased code, while a non-empty badge is shown
    // as given.
    EXPECT_EQ((Choice{"id", "German", "de", ""}).menuTitle(), "German [DE]");
    EXPECT_EQ((Choice{"id", "Own", "ru", "Ru"}).menuTitle(), "Own [Ru]");
}

// A source is dropped if disabled, not select-capable, in the palette category, or with an empty,
// missing or non-string id. None of these drops logs anything.
TEST_F(KeyboardLayoutControllerTest, ListsOnlyEnabledSelectableKeyboardSourcesWithAnIdentifier) {
    sources().addKeyboardLayout("kept", "Kept", {"en"});
    sources().addKeyboardLayout("disabled", "Disabled", {"en"})->properties[InputSourceProperty::IsEnabled] =
        plist::Value(false);
    sources()
        .addKeyboardLayout("notSelectable", "NotSelectable", {"en"})
        ->properties[InputSourceProperty::IsSelectCapable] = plist::Value(false);
    sources().addKeyboardLayout("palette", "Palette", {"en"})->properties[InputSourceProperty::Category] =
        plist::Value("TISCategoryPaletteInputSource");
    sources().addKeyboardLayout("", "Empty identifier", {"en"});
    sources()
        .addKeyboardLayout("x", "No identifier", {"en"})
        ->properties.erase(InputSourceProperty::InputSourceID);
    sources()
        .addKeyboardLayout("x", "Numeric identifier", {"en"})
        ->properties[InputSourceProperty::InputSourceID] = plist::Value(5);

    EXPECT_EQ(listedIDs(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(log.lines().empty());
}

// With duplicate ids the first source added is kept, even though sorting by name would have put
// the later one, Alpha, first.
TEST_F(KeyboardLayoutControllerTest, TheFirstSourceWithAnIdentifierWins) {
    sources().addKeyboardLayout("dup", "Zulu", {"zu"});
    sources().addKeyboardLayout("other", "Middle", {"en"});
    sources().addKeyboardLayout("dup", "Alpha", {"en"});

    const auto listed = controller.enabledSelectableSources();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].localizedName, "Middle");
    EXPECT_EQ(listed[1], (Choice{"dup", "Zulu", "zu", "ZU"}));
    EXPECT_EQ(controller.sourceChoice("dup"), listed[1]);
}

// Sorting is stable, ignores case across Latin, Greek and Cyrillic, and puts a name before longer
// names it prefixes.
TEST_F(KeyboardLayoutControllerTest, SortsByNameIgnoringCaseAndKeepsTheSystemOrderForTies) {
    struct Case {
        const char* name;
        std::vector<std::string> systemOrder;
        std::vector<std::string> sorted;
    };
    const std::vector<Case> cases = {
        {"ascii", {"Bcd", "abc", "ABD"}, {"abc", "ABD", "Bcd"}},
        {"ties keep the system order", {"b", "ABC", "abc", "Abc", "a"}, {"a", "ABC", "abc", "Abc", "b"}},
        {"a prefix comes first",
         {"German - Standard", "German", "german"},
         {"German", "german", "German - Standard"}},
        {"cyrillic folds",
         {"русская", "Украинская", "РУССКАЯ", "Русская"},
         {"русская", "РУССКАЯ", "Русская", "Украинская"}},
        {"latin, greek and cyrillic letters",
         {"Ελληνικά", "ÉCLAIR", "éclair", "Czech"},
         {"Czech", "ÉCLAIR", "éclair", "Ελληνικά"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared between cases so each list holds only that case's names.
        sources().sources.clear();
        // Distinct ids keep same-named layouts from being collapsed as duplicates, so ties show
        // the stable order.
        for (std::size_t i = 0; i < c.systemOrder.size(); ++i)
            sources().addKeyboardLayout("id" + std::to_string(i), c.systemOrder[i], {"en"});
        EXPECT_EQ(listedNames(), c.sorted);
    }
}

// Results are -1, 0 or 1, and each pair is also checked reversed to require the negated result.
TEST_F(KeyboardLayoutControllerTest, CaseInsensitiveCompare) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ABD", "abc", 1},
        {"", "", 0},       {"", "a", -1},      {"Ä", "ä", 0},
        {"×", "÷", -1},    {"Ā", "ā", 0},      {"Ĺ", "ĺ", 0},
        {"Ÿ", "ÿ", 0},     {"İ", "ı", -1},     {"Σ", "ς", 0},
        {"Ά", "ά", 0},     {"Ώ", "ώ", 0},      {"Ё", "ё", 0},
        {"Я", "я", 0},     {"Ґ", "ґ", 0},      {"Ӏ", "ӏ", 0},
        {"Ӂ", "ӂ", 0},     {"z", "а", -1},     {"\xff", "\xef\xbf\xbd", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyboardLayoutController::localizedCaseInsensitiveCompare(c.a, c.b), c.expected)
            << c.a << " " << c.b;
        EXPECT_EQ(KeyboardLayoutController::localizedCaseInsensitiveCompare(c.b, c.a), -c.expected)
            << c.b << " " << c.a;
    }
}

// Lookups need the exact, case-sensitive, untrimmed id and see only listed sources, so the
// disabled German layout does not exist for them.
TEST_F(KeyboardLayoutControllerTest, LookupsMatchIdentifiersExactly) {
    sources().addKeyboardLayout("com.apple.keylayout.US", "U.S.", {"en"});
    sources().addKeyboardLayout("com.apple.keylayout.Russian", "Russian", {"ru"});
    sources()
        .addKeyboardLayout("com.apple.keylayout.German", "German", {"de"})
        ->properties[InputSourceProperty::IsEnabled] = plist::Value(false);

    EXPECT_TRUE(controller.sourceExists("com.apple.keylayout.US"));
    EXPECT_FALSE(controller.sourceExists("com.apple.keylayout.us"));
    EXPECT_FALSE(controller.sourceExists(" com.apple.keylayout.US"));
    EXPECT_FALSE(controller.sourceExists("com.apple.keylayout.German"));
    EXPECT_EQ(controller.sourceChoice("com.apple.keylayout.Russian"),
              (Choice{"com.apple.keylayout.Russian", "Russian", "ru", "Ру"}));
    EXPECT_FALSE(controller.sourceChoice("com.apple.keylayout.RUSSIAN"));
}

// Each of the three calls fails to get the list on its own and logs the same warning once, which
// gives three identical lines.
TEST_F(KeyboardLayoutControllerTest, AFailedListIsEmptyAndWarned) {
    sources().addKeyboardLayout("com.apple.keylayout.US", "U.S.", {"en"});
    sources().listFails = true;

    EXPECT_TRUE(controller.enabledSelectableSources().empty());
    EXPECT_FALSE(controller.sourceExists("com.apple.keylayout.US"));
    EXPECT_FALSE(controller.sourceChoice("com.apple.keylayout.US"));
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>(
                  3, {Level::Warn, "KeyboardLayoutController: failed to create input source list"})));
}

// Any source handle can be described, and a null handle gives no choice.
TEST_F(KeyboardLayoutControllerTest, ChoiceOfTheCurrentSource) {
    sources().addKeyboardLayout("com.apple.keylayout.Russian", "Russian", {"ru"});
    EXPECT_EQ(KeyboardLayoutController::choice(sources().copyCurrentKeyboardInputSource()),
              (Choice{"com.apple.keylayout.Russian", "Russian", "ru", "Ру"}));
    EXPECT_FALSE(KeyboardLayoutController::choice(nullptr));
}

// A successful selection records the id in the simulator, makes it the current source, and logs
// exactly one info line.
TEST_F(KeyboardLayoutControllerTest, SelectsAnEnabledSelectableSource) {
    sources().addKeyboardLayout("com.apple.keylayout.US", "U.S.", {"en"});
    sources().addKeyboardLayout("com.apple.keylayout.Russian", "Russian", {"ru"});

    EXPECT_TRUE(controller.selectSource("com.apple.keylayout.Russian"));
    EXPECT_EQ(sources().selectedIDs, std::vector<std::string>{"com.apple.keylayout.Russian"});
    EXPECT_EQ(KeyboardLayoutController::choice(sources().copyCurrentKeyboardInputSource())->sourceID,
              "com.apple.keylayout.Russian");
    EXPECT_EQ(
        log.lines(),
        (std::vector<test::LogCapture::Line>{
            {Level::Info, "KeyboardLayoutController: selected input source com.apple.keylayout.Russian"}}));
}

// Only sources the listing accepts can be selected. A disabled source, a select flag that is
// false, numeric or missing, an unknown id and a wrong-cased id each log a not-found warning and
// select nothing.
TEST_F(KeyboardLayoutControllerTest, RefusesSourcesThatCannotBeSelected) {
    sources().addKeyboardLayout("com.apple.keylayout.US", "U.S.", {"en"});
    sources().addKeyboardLayout("disabled", "Disabled", {"de"})->properties[InputSourceProperty::IsEnabled] =
        plist::Value(false);
    sources()
        .addKeyboardLayout("notSelectable", "NotSelectable", {"de"})
        ->properties[InputSourceProperty::IsSelectCapable] = plist::Value(false);
    sources()
        .addKeyboardLayout("numericFlag", "NumericFlag", {"de"})
        ->properties[InputSourceProperty::IsSelectCapable] = plist::Value(1);
    sources()
        .addKeyboardLayout("missingFlag", "MissingFlag", {"de"})
        ->properties.erase(InputSourceProperty::IsSelectCapable);

    for (const std::string id :
         {"disabled", "notSelectable", "numericFlag", "missingFlag", "absent", "com.apple.keylayout.us"}) {
        // Cleared for each id so its warning is the only line compared.
        log.clear();
        EXPECT_FALSE(controller.selectSource(id)) << id;
        EXPECT_EQ(log.lines(),
                  (std::vector<test::LogCapture::Line>{
                      {Level::Warn, "KeyboardLayoutController: source not found for selection: " + id}}));
    }
    EXPECT_TRUE(sources().selectedIDs.empty());
}

TEST_F(KeyboardLayoutControllerTest, ReportsTheStatusOfAFailedSelection) {
    sources().addKeyboardLayout("com.apple.keylayout.US", "U.S.", {"en"});
    sources().addKeyboardLayout("com.apple.keylayout.Russian", "Russian", {"ru"});
    // A non-zero status from the simulator makes selection fail, and the status is logged verbatim
    // at error level.
    sources().selectStatus = -50;

    EXPECT_FALSE(controller.selectSource("com.apple.keylayout.Russian"));
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {Level::Error, "KeyboardLayoutController: TISSelectInputSource failed "
                                              "sourceID=com.apple.keylayout.Russian status=-50"}}));
}

} // namespace
} // namespace vd
