// The user's language: which catalogue the environment asks for, how texts are filled in, and
// the built catalogues as the program loads them (plural forms, Qt's own texts, the layout
// direction).

#include "platform/desktop/kwin_window_server.h"
#include "platform/qt/qt_translations.h"
#include "platform/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <map>

namespace vd {
namespace {

// Gives preferredLanguages a lookup over the map instead of the process environment, answering
// nullptr for a name the map lacks, so each case sees only its own variables.
std::vector<std::string> preferredUnder(const std::map<std::string, std::string>& variables) {
    return ui::preferredLanguages([&](const char* name) -> const char* {
        const auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    });
}

TEST(UserLanguage, IsReadFromTheEnvironmentAsGettextReadsIt) {
    using Variables = std::map<std::string, std::string>;
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value counts as unset; encoding and
    // @modifier are cut; LANGUAGE lists languages by colons, skips empty entries and is followed
    // by the locale, as uk:ru::de_DE.UTF-8 with en_US gives uk, ru, de_DE, en_US.
    const std::pair<Variables, std::vector<std::string>> cases[] = {
        {{}, {"en"}},
        {{{"LANG", "ru_RU.UTF-8"}}, {"ru_RU"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8@euro"}},
         {"pt_BR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, {"de_DE"}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "uk:ru::de_DE.UTF-8"}}, {"uk", "ru", "de_DE", "en_US"}},
        // LANGUAGE does not count under the "C" locale: scripts that set LC_ALL=C get English.
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}, {"LANGUAGE", "ru"}}, {"en"}},
        {{{"LANG", "C.UTF-8"}}, {"en"}},
        {{{"LANG", "POSIX"}}, {"en"}},
    };
    for (const auto& [variables, expected] : cases)
        EXPECT_EQ(preferredUnder(variables), expected) << ::testing::PrintToString(variables);
}

TEST(UserLanguage, ChoosesTheFirstLanguageWithACatalogue) {
    const std::vector<std::string> available{"de", "pt_BR", "ru", "zh_CN", "zh_TW", "he"};
    using Preferred = std::vector<std::string>;
    // Preferences are tried in order, each matching its own catalogue or its bare language, so
    // de_AT finds de but pt_PT no pt_BR; zh, zh_SG go to zh_CN and zh_HK, zh_Hant_TW to zh_TW;
    // English ahead of any match means none.
    const std::pair<Preferred, std::optional<std::string>> cases[] = {
        {{"ru_RU"}, "ru"},
        {{"de_AT"}, "de"},
        {{"pt_BR"}, "pt_BR"},
        {{"pt_PT"}, std::nullopt}, // Brazilian Portuguese is not offered in its place
        {{"xx", "fr_FR", "de_CH"}, "de"},
        {{"en_GB", "de"}, std::nullopt}, // English wanted first
        {{"zh_CN"}, "zh_CN"},
        {{"zh_SG"}, "zh_CN"},
        {{"zh"}, "zh_CN"},
        {{"zh_HK"}, "zh_TW"},
        {{"zh_Hant_TW"}, "zh_TW"},
        {{"ja_JP"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [preferred, expected] : cases)
        EXPECT_EQ(ui::chooseCatalogue(preferred, available), expected) << ::testing::PrintToString(preferred);
}

// Each %N takes argument N in a single scan, so a %2 brought in by argument 1 stays as written; %3
// without an argument and a % without a digit are kept.
TEST(UserLanguage, ArgumentsFillTheirPlaceholdersInOnePass) {
    EXPECT_EQ(ui::withArguments("Use current: %1", {"Russian [Ру]"}), "Use current: Russian [Ру]");
    EXPECT_EQ(ui::withArguments("%2 then %1", {"a", "b"}), "b then a");
    EXPECT_EQ(ui::withArguments("%1 and %2", {"%2", "x"}), "%2 and x");
    EXPECT_EQ(ui::withArguments("100% of %1, %3", {"it"}), "100% of it, %3");
    EXPECT_EQ(ui::withArguments("%1%", {"50"}), "50%");
}

// A catalogue that answers every plural text with the count its rules were given.
class CountingCatalogue final : public Translations {
  public:
    // Both unnamed parameters are ignored; uncounted text is found only for Quit, and counted text
    // reports the count passed in while leaving %n for translatedCount.
    std::optional<std::string> find(std::string_view, std::string_view source, std::string_view,
                                    std::optional<int> count) const override {
        if (!count)
            return source == "Quit" ? std::optional<std::string>("Beenden") : std::nullopt;
        return "rules saw " + std::to_string(*count) + ", shown %n";
    }
};

TEST(UserLanguage, CountsBeyondThePluralRulesRangeKeepTheirLastDigits) {
    const CountingCatalogue catalogue;
    ui::install(&catalogue);
    EXPECT_EQ(ui::translated("TrayMenu", "Quit"), "Beenden");
    // A nullopt from find makes translated fall back to the source text.
    EXPECT_EQ(ui::translated("TrayMenu", "Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(ui::translatedCount("TrayMenu", "%n seconds", nullptr, 21), "rules saw 21, shown 21");
    // The catalogue is passed 1000021, which fits an int and keeps the last six digits of
    // 9000000000021, while %n still shows the whole count.
    EXPECT_EQ(ui::translatedCount("TrayMenu", "%n seconds", nullptr, 9000000000021),
              "rules saw 1000021, shown 9000000000021");
    // With no catalogue installed, translatedCount fills %n in the source text itself.
    ui::install(nullptr);
    EXPECT_EQ(ui::translated("TrayMenu", "Quit"), "Quit");
    EXPECT_EQ(ui::translatedCount("TrayMenu", "%n seconds", nullptr, 45), "45 seconds");
}

#ifdef VD_CATALOGUE_DIR
// load installs a raw pointer while the caller keeps ownership, so the returned object must
// outlive its installation; TearDown installs nullptr so no later test finds it.
class BuiltCatalogues : public ::testing::Test {
  protected:
    std::unique_ptr<qt::QtTranslations> load(const std::string& language) {
        auto translations = qt::QtTranslations::load({language}, {VD_CATALOGUE_DIR});
        if (translations)
            ui::install(translations.get());
        return translations;
    }
    void TearDown() override { ui::install(nullptr); }
};

TEST_F(BuiltCatalogues, PluralFormsFollowEachLanguagesRules) {
    struct Case {
        const char* language;
        std::vector<std::pair<std::int64_t, std::string>> counts;
    };
    // Russian gives 21 the form of 1 and 111 that of 5, Polish gives 22 the form of 2 but 112 that
    // of 5, and the Arabic dual for 2 carries no numeral.
    const Case cases[] = {
        {"ru",
         {{2, "2 секунды"}, {5, "5 секунд"}, {21, "21 секунда"}, {22, "22 секунды"}, {111, "111 секунд"}}},
        {"pl", {{2, "2 sekundy"}, {5, "5 sekund"}, {22, "22 sekundy"}, {112, "112 sekund"}}},
        {"ar", {{2, "ثانيتان"}, {3, "3 ثوانٍ"}, {11, "11 ثانية"}, {300, "300 ثانية"}}},
        {"ja", {{30, "30 秒"}}},
    };
    for (const Case& c : cases) {
        auto translations = load(c.language);
        ASSERT_TRUE(translations) << c.language;
        EXPECT_EQ(translations->language(), c.language);
        for (const auto& [count, expected] : c.counts)
            EXPECT_EQ(ui::translatedCount("TrayMenu", "%n seconds", nullptr, count), expected)
                << c.language << " " << count;
    }
}

TEST_F(BuiltCatalogues, EnglishOrAnUnknownLanguageLoadsNone) {
    // en_US and xx_YY get no catalogue from the built directory, nor ru from a missing one; these
    // bypass the fixture's load, so Quit stays untranslated.
    EXPECT_FALSE(qt::QtTranslations::load({"en_US"}, {VD_CATALOGUE_DIR}));
    EXPECT_FALSE(qt::QtTranslations::load({"xx_YY"}, {VD_CATALOGUE_DIR}));
    EXPECT_FALSE(qt::QtTranslations::load({"ru"}, {"/nonexistent"}));
    EXPECT_EQ(ui::translated("TrayMenu", "Quit"), "Quit");
}

// Qt's own buttons come from Qt's catalogue, and Arabic lays the widgets out right to left.
TEST_F(BuiltCatalogues, QtsOwnTextsAndLayoutDirectionFollow) {
    {
        auto translations = load("ar");
        ASSERT_TRUE(translations);
        // Delivers the posted LanguageChange events now, so the layout direction read next
        // reflects the newly loaded catalogue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(ui::translated("TrayMenu", "Quit"), "أنهِ");
    }
    {
        // The Arabic object was destroyed at the end of the block above; German must bring left to
        // right and Qt's German button text.
        auto translations = load("de");
        ASSERT_TRUE(translations);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
    // With the German object destroyed too, Qt's English text and left to right are expected
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// The message on a KWin script that is off, in German: the commands in it are the ones to type,
// whatever the language (they go in as arguments, out of the translators' hands).
TEST_F(BuiltCatalogues, TheKwinScriptMessageKeepsItsCommands) {
    // The exact command lines, blank lines and indentation included, expected verbatim in the
    // English and German messages.
    const std::string commands =
        "\n\n    kwriteconfig5 --file kwinrc --group Plugins --key vavedozavedaviEnabled "
        "true\n    qdbus org.kde.KWin /KWin reconfigure\n\n";
    const std::string english = KwinWindowServer::missingMessage(true);
    EXPECT_NE(
        english.find("Turn on \"VavedozaveDavi\" in System Settings > Window Management > KWin Scripts, "
                     "or run:" +
                     commands),
        std::string::npos)
        << english;
    auto translations = load("de");
    ASSERT_TRUE(translations);
    // Once German is installed the heading and message come from its catalogue, yet the commands
    // stay the same characters.
    EXPECT_EQ(KwinWindowServer::missingHeading(), "Das Abzeichen am Mauszeiger braucht das KWin-Skript");
    const std::string message = KwinWindowServer::missingMessage(true);
    EXPECT_NE(message.find("Aktivieren Sie „VavedozaveDavi“ unter Systemeinstellungen"), std::string::npos)
        << message;
    EXPECT_NE(message.find(commands), std::string::npos) << message;
}
#endif

} // namespace
} // namespace vd
