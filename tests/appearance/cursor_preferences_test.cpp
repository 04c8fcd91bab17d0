/*
 * Tests CursorPreferences against the simulated platform's user defaults, checking the style,
 * primary input source and return delay it reads and writes, and the exact log lines each call
 * emits. The fixture sets an environment flag and resets the app log before any test body runs,
 * which the Debug-level expectations below rely on. Each test stages keys straight into the
 * defaults map, calls the preference object, then compares the stored keys and captured lines.
 * Style reads prefer the global key, then fall back to the en key before the ru key, copying a
 * usable legacy value into the global key.
 */
#include "appearance/cursor_preferences.h"

#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vd {
namespace {

using Line = test::LogCapture::Line;
// Stored key names read by the code under test; tests write them directly into the defaults map to
// stage each case.
constexpr const char* kGlobal = "vavedozavedavi.cursor_style.global";
constexpr const char* kEnglish = "vavedozavedavi.cursor_style.en";
constexpr const char* kRussian = "vavedozavedavi.cursor_style.ru";
constexpr const char* kPrimary = "vavedozavedavi.primary_input_source_id";
constexpr const char* kDelay = "vavedozavedavi.primary_input_source_return_delay_seconds";

class CursorPreferencesTest : public test::SimTest {
  protected:
    CursorPreferencesTest() {
        // Set before the log is reset so the captured output includes Debug lines.
        platform.process().environment_["BADGEPOINT_VERBOSE"] = "1";
        AppLog::resetForTesting(AppLog::fileURL());
    }

    // Direct handle on the simulated store; assigning to it replaces every key at once.
    std::map<std::string, plist::Value>& stored() { return platform.userDefaults().values; }

    test::LogCapture log;
    // Built on the fixture's defaults, so its writes show up in stored() and its reads see what a
    // test stages there.
    CursorPreferences preferences{platform.userDefaults()};
};

// Reading twice shows a missing style is never written back: the default returns each time, the
// store stays empty and the Debug line repeats once per read.
TEST_F(CursorPreferencesTest, NewUserGetsLetterBadgeWithoutWriting) {
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(preferences.style(InputLanguage::unknown()), CursorStyle::letterBadge);
    EXPECT_TRUE(stored().empty());
    const Line missing{AppLog::Level::Debug, "Preference missing global style; using default letterBadge"};
    EXPECT_EQ(log.lines(), (std::vector<Line>{missing, missing}));
}

TEST_F(CursorPreferencesTest, StyleResolution) {
    struct Case {
        std::string label;
        std::map<std::string, plist::Value> keys;
        CursorStyle expected;
        // nullopt means the global key must still be absent after the read.
        std::optional<std::string> globalAfter;
        Line logLine;
    };
    // A global of another type counts as absent and a legacy value replaces it, but an unknown
    // string such as "DotBadge" is kept in place while the default is returned, since matching is
    // case-sensitive.
    const std::vector<Case> cases = {
        {"global wins over legacy keys",
         {{kGlobal, "dotBadge"}, {kEnglish, "system"}, {kRussian, "highContrast"}},
         CursorStyle::dotBadge,
         "dotBadge",
         {AppLog::Level::Debug, "Preference global style loaded: dotBadge"}},
        {"invalid global, valid en migrates",
         {{kGlobal, "sparkly"}, {kEnglish, "highContrast"}, {kRussian, "system"}},
         CursorStyle::highContrast,
         "highContrast",
         {AppLog::Level::Info, "Preference migrated to global style from legacy key: highContrast"}},
        {"invalid en does not block ru",
         {{kEnglish, "sparkly"}, {kRussian, "system"}},
         CursorStyle::system,
         "system",
         {AppLog::Level::Info, "Preference migrated to global style from legacy key: system"}},
        {"global of another type counts as missing",
         {{kGlobal, 3}, {kRussian, "dotBadge"}},
         CursorStyle::dotBadge,
         "dotBadge",
         {AppLog::Level::Info, "Preference migrated to global style from legacy key: dotBadge"}},
        {"legacy values of another type are skipped",
         {{kEnglish, true}, {kRussian, plist::Array{"system"}}},
         CursorStyle::letterBadge,
         std::nullopt,
         {AppLog::Level::Debug, "Preference missing global style; using default letterBadge"}},
        {"raw values are case-sensitive",
         {{kGlobal, "DotBadge"}, {kEnglish, "letterbadge"}},
         CursorStyle::letterBadge,
         "DotBadge",
         {AppLog::Level::Debug, "Preference missing global style; using default letterBadge"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Replacing the whole map stops one case's migrated global key from leaking into the next
        // case.
        stored() = c.keys;
        log.clear();
        EXPECT_EQ(preferences.style(std::nullopt), c.expected);
        // Shows whether the read migrated a legacy value into the global key.
        EXPECT_EQ(platform.userDefaults().string(kGlobal), c.globalAfter);
        EXPECT_EQ(log.lines(), std::vector<Line>{c.logLine});
    }
}

TEST_F(CursorPreferencesTest, MigratedStyleIsReadAsGlobalNextTime) {
    // The first read migrates the ru value; erasing the legacy key then proves the second read
    // comes from the global key alone.
    stored()[kRussian] = "dotBadge";
    EXPECT_EQ(preferences.style(), CursorStyle::dotBadge);
    log.clear();
    stored().erase(kRussian);
    EXPECT_EQ(preferences.style(), CursorStyle::dotBadge);
    EXPECT_TRUE(log.contains(AppLog::Level::Debug, "Preference global style loaded: dotBadge"));
}

// With writes discarded the migration never persists, so every read falls back to the legacy key
// again and logs at Debug instead of the Info migration line.
TEST_F(CursorPreferencesTest, MigrationThatCannotBeStoredIsNotReportedOnEveryRead) {
    // Settings that read but cannot be written, as in a read-only configuration folder.
    class ReadOnlyDefaults final : public UserDefaults {
      public:
        std::optional<plist::Value> object(const std::string& key) const override {
            const auto found = values.find(key);
            return found == values.end() ? std::nullopt : std::optional<plist::Value>(found->second);
        }
        // Ignores writes, so the global key can never appear.
        void set(const std::string&, const plist::Value&) override {}
        void remove(const std::string&) override {}
        std::map<std::string, plist::Value> values{{kEnglish, plist::Value("dotBadge")}};
    } readOnly;
    const CursorPreferences readOnlyPreferences(readOnly);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(readOnlyPreferences.style(), CursorStyle::dotBadge);
    const Line notStored{AppLog::Level::Debug,
                         "Preference migration to global style not stored; using legacy key: dotBadge"};
    EXPECT_EQ(log.lines(), (std::vector<Line>{notStored, notStored, notStored}));
}

TEST_F(CursorPreferencesTest, SetStyleWritesAllThreeKeys) {
    // One call writes the same value to the global key and both legacy keys with a single Info
    // line; a later read under English returns it, and the system style yields no marker.
    preferences.setStyle(CursorStyle::system, InputLanguage("ru", "Russian", "ru"));
    for (const char* key : {kGlobal, kEnglish, kRussian})
        EXPECT_EQ(platform.userDefaults().string(key), "system") << key;
    EXPECT_EQ(log.lines(),
              (std::vector<Line>{{AppLog::Level::Info, "Preference global style saved: system"}}));
    EXPECT_EQ(preferences.style(InputLanguage("en", "ABC", "abc")), CursorStyle::system);
    EXPECT_EQ(marker(preferences.style(), InputLanguage("en", "ABC", "abc")), std::nullopt);
}

TEST_F(CursorPreferencesTest, PrimaryInputSourceID) {
    EXPECT_EQ(preferences.primaryInputSourceID(), std::nullopt);

    // Writes trim surrounding whitespace before storing.
    preferences.setPrimaryInputSourceID("  xkb:us\n");
    EXPECT_EQ(platform.userDefaults().string(kPrimary), "xkb:us");
    EXPECT_EQ(preferences.primaryInputSourceID(), "xkb:us");

    // Reads trim as well, including the no-break space U+00A0.
    stored()[kPrimary] = " \u00A0xkb:ru\t";
    EXPECT_EQ(preferences.primaryInputSourceID(), "xkb:ru");
    // Blank or non-string stored values read as unset.
    stored()[kPrimary] = "   ";
    EXPECT_EQ(preferences.primaryInputSourceID(), std::nullopt);
    stored()[kPrimary] = 42;
    EXPECT_EQ(preferences.primaryInputSourceID(), std::nullopt);

    preferences.setPrimaryInputSourceID("xkb:de");
    // A blank id clears the key and logs the same line as nullopt.
    preferences.setPrimaryInputSourceID(" \n ");
    EXPECT_FALSE(stored().contains(kPrimary));
    preferences.setPrimaryInputSourceID("xkb:de");
    preferences.setPrimaryInputSourceID(std::nullopt);
    EXPECT_FALSE(stored().contains(kPrimary));

    const Line saved{AppLog::Level::Info, "Preference primary input source saved: xkb:de"};
    const Line cleared{AppLog::Level::Info, "Preference primary input source cleared"};
    EXPECT_EQ(log.lines(),
              (std::vector<Line>{{AppLog::Level::Info, "Preference primary input source saved: xkb:us"},
                                 saved,
                                 cleared,
                                 saved,
                                 cleared}));
}

TEST_F(CursorPreferencesTest, ReturnDelayIsClampedOnWrite) {
    struct Case {
        std::int64_t given;
        std::int64_t stored;
    };
    // The clamp range is 0 to 86400 seconds; the int64 extremes must land exactly on those bounds.
    for (const Case c : {Case{30, 30}, Case{-5, 0}, Case{0, 0}, Case{86400, 86400}, Case{100000, 86400},
                         Case{INT64_MIN, 0}, Case{INT64_MAX, 86400}}) {
        SCOPED_TRACE(c.given);
        log.clear();
        preferences.setPrimaryInputSourceReturnDelaySeconds(c.given);
        // The clamped integer is what gets stored, and the log line reports it with an "s" suffix.
        EXPECT_EQ(stored().at(kDelay), plist::Value(c.stored));
        EXPECT_EQ(preferences.primaryInputSourceReturnDelaySeconds(), c.stored);
        EXPECT_EQ(log.lines(), (std::vector<Line>{{AppLog::Level::Info,
                                                   "Preference primary input source return delay saved: " +
                                                       std::to_string(c.stored) + "s"}}));
    }
}

TEST_F(CursorPreferencesTest, ReturnDelayIsClampedOnRead) {
    // An absent key reads as 0.
    EXPECT_EQ(preferences.primaryInputSourceReturnDelaySeconds(), 0);
    struct Case {
        plist::Value value;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {90000, 86400},      {-1, 0}, {45, 45}, {plist::Value(120.0), 120}, {"30", 0}, {true, 0},
        {plist::Array{}, 0},
    };
    for (const auto& c : cases) {
        stored()[kDelay] = c.value;
        EXPECT_EQ(preferences.primaryInputSourceReturnDelaySeconds(), c.expected);
    }
}

} // namespace
} // namespace vd
