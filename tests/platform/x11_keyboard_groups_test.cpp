#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vd {
namespace {

using namespace std::string_view_literals;
using Strings = std::vector<std::string>;

TEST(XkbRulesNamesTest, ParsesThePropertyValue) {
    struct Case {
        std::string_view value;
        Strings layouts;
        Strings variants;
        std::string options;
    };
    const Case cases[] = {
        {"evdev\0pc105\0us,ru,de\0\0\0"sv, {"us", "ru", "de"}, {"", "", ""}, ""},
        {"evdev\0pc105\0us,de\0,nodeadkeys\0grp:alt_shift_toggle\0"sv,
         {"us", "de"},
         {"", "nodeadkeys"},
         "grp:alt_shift_toggle"},
        // A variant written into the layout list.
        {"evdev\0pc105\0us,de(nodeadkeys)\0\0\0"sv, {"us", "de"}, {"", "nodeadkeys"}, ""},
        // Cut short: no terminating NUL, no variants, no options.
        {"evdev\0pc105\0us"sv, {"us"}, {""}, ""},
        // More variants than layouts: the extra ones belong to no group.
        {"base\0pc104\0us\0intl,dvorak\0\0"sv, {"us"}, {"intl"}, ""},
        // Blanks around the pieces.
        {"evdev\0pc105\0 us , ru \0\0\0"sv, {"us", "ru"}, {"", ""}, ""},
    };
    for (const auto& c : cases) {
        const auto names = parseRulesNames(c.value);
        ASSERT_TRUE(names) << c.value;
        EXPECT_EQ(names->layouts, c.layouts);
        EXPECT_EQ(names->variants, c.variants);
        EXPECT_EQ(names->options, c.options);
    }
    const auto full = parseRulesNames("evdev\0pc105\0us\0\0\0"sv);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rules, "evdev");
    EXPECT_EQ(full->model, "pc105");
}

TEST(XkbRulesNamesTest, NoLayoutMeansNoRulesNames) {
    for (const auto value : {""sv, "evdev\0pc105\0\0\0\0"sv, "evdev"sv})
        EXPECT_FALSE(parseRulesNames(value));
}

class KeyboardGroupsTest : public ::testing::Test {
  protected:
    KeyboardLayoutRegistry registry{{
        {"us", "", "English (US)", {"eng"}, {"US"}},
        {"us", "chr", "Cherokee", {"chr"}, {"US"}},
        {"ru", "", "Russian", {"rus"}, {"RU"}},
        {"de", "", "German", {"deu"}, {"DE"}},
        {"de", "nodeadkeys", "German (no dead keys)", {}, {}}, // no codes of its own
        {"ch", "", "German (Switzerland)", {"deu", "gsw", "deu"}, {"CH"}},
    }};
    IsoLanguageCodes codes = *IsoLanguageCodes::parse(R"([
        {"alpha_3": "eng", "alpha_2": "en"}, {"alpha_3": "rus", "alpha_2": "ru"},
        {"alpha_3": "deu", "alpha_2": "de"}, {"alpha_3": "chr"}, {"alpha_3": "gsw"}])");

    static Strings identifiers(const std::vector<KeyboardGroup>& groups) {
        Strings out;
        for (const auto& g : groups)
            out.push_back(g.identifier);
        return out;
    }
    static Strings names(const std::vector<KeyboardGroup>& groups) {
        Strings out;
        for (const auto& g : groups)
            out.push_back(g.localizedName);
        return out;
    }
};

TEST_F(KeyboardGroupsTest, RulesNamesGiveLayoutIdentifiersRegistryNamesAndLanguages) {
    const auto groups =
        describeKeyboardGroups({"English (US)", "Russian", "German"},
                               parseRulesNames("evdev\0pc105\0us,ru,de\0\0\0"sv), registry, codes);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(identifiers(groups), (Strings{"xkb:us", "xkb:ru", "xkb:de"}));
    EXPECT_EQ(names(groups), (Strings{"English (US)", "Russian", "German"}));
    EXPECT_EQ(groups[0].languages, Strings{"en"});
    EXPECT_EQ(groups[1].languages, Strings{"ru"});
    EXPECT_EQ(groups[2].languages, Strings{"de"});
    EXPECT_EQ(groups[2].index, 2);
}

TEST_F(KeyboardGroupsTest, VariantsLayoutsUnknownToTheRegistryAndCodesWithoutShortForm) {
    const auto groups = describeKeyboardGroups(
        {"English (US)", "German (no dead keys)", "Ukrainian (homophonic)", "Klingon", "", "Swiss"},
        parseRulesNames("evdev\0pc105\0us,de,ua,tlh,xx,ch\0chr,nodeadkeys,homophonic,,,\0\0"sv), registry,
        codes);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(identifiers(groups), (Strings{"xkb:us(chr)", "xkb:de(nodeadkeys)", "xkb:ua(homophonic)",
                                            "xkb:tlh", "xkb:xx", "xkb:ch"}));
    // Registry description first, then the group's own name, then the identifier.
    EXPECT_EQ(names(groups), (Strings{"Cherokee", "German (no dead keys)", "Ukrainian (homophonic)",
                                      "Klingon", "xkb:xx", "German (Switzerland)"}));
    EXPECT_EQ(groups[0].languages, Strings{"chr"});         // no two-letter code: kept as it is
    EXPECT_EQ(groups[1].languages, Strings{"de"});          // the variant takes its layout's
    EXPECT_TRUE(groups[2].languages.empty());               // unknown layout: none
    EXPECT_EQ(groups[5].languages, (Strings{"de", "gsw"})); // order kept, duplicates dropped
}

TEST_F(KeyboardGroupsTest, WithoutUsableRulesNamesGroupsAreNumberedAndNamedByTheirGroupNames) {
    const Strings groupNames{"English (US)", "Russian", "", "Elvish"};
    const std::optional<XkbRulesNames> cases[] = {
        std::nullopt,                                            // no property
        parseRulesNames("evdev\0pc105\0us,ru\0\0\0"sv),          // names another keymap (2 layouts)
        parseRulesNames("evdev\0pc105\0us,ru,de,fr,it\0\0\0"sv), // ... or one with 5
    };
    for (const auto& rules : cases) {
        const auto groups = describeKeyboardGroups(groupNames, rules, registry, codes);
        ASSERT_EQ(groups.size(), 4u);
        EXPECT_EQ(identifiers(groups), (Strings{"xkb:group1", "xkb:group2", "xkb:group3", "xkb:group4"}));
        EXPECT_EQ(names(groups), (Strings{"English (US)", "Russian", "xkb:group3", "Elvish"}));
        // Languages by the registry entry with the same description.
        EXPECT_EQ(groups[0].languages, Strings{"en"});
        EXPECT_EQ(groups[1].languages, Strings{"ru"});
        EXPECT_TRUE(groups[2].languages.empty());
        EXPECT_TRUE(groups[3].languages.empty());
    }
}

TEST_F(KeyboardGroupsTest, AnEmptyLayoutInTheRulesNamesFallsBackForThatGroupOnly) {
    const auto groups = describeKeyboardGroups({"English (US)", "Russian"},
                                               parseRulesNames("evdev\0pc105\0us,\0\0\0"sv), registry, codes);
    EXPECT_EQ(identifiers(groups), (Strings{"xkb:us", "xkb:group2"}));
    EXPECT_EQ(groups[1].languages, Strings{"ru"});
}

TEST_F(KeyboardGroupsTest, RegistryLayoutsDescribeThemselves) {
    const auto group = describeRegistryLayout(registry.entries()[1], registry, codes);
    EXPECT_EQ(group.identifier, "xkb:us(chr)");
    EXPECT_EQ(group.localizedName, "Cherokee");
    EXPECT_EQ(group.index, -1);
}

TEST(KeyboardLayoutRegistryTest, DefaultRulesetHasTheCommonLayouts) {
    const auto& registry = KeyboardLayoutRegistry::shared();
    if (registry.entries().empty())
        GTEST_SKIP() << "no XKB layout registry on this machine";
    struct Case {
        const char* layout;
        const char* variant;
        const char* description;
        const char* firstCode;
    };
    const Case cases[] = {
        {"us", "", "English (US)", "eng"}, {"ru", "", "Russian", "rus"},
        {"de", "", "German", "deu"},       {"de", "nodeadkeys", "German (no dead keys)", "deu"},
        {"cn", "", "Chinese", "zho"},      {"jp", "", "Japanese", "jpn"}};
    for (const auto& c : cases) {
        const auto* entry = registry.find(c.layout, c.variant);
        ASSERT_NE(entry, nullptr) << c.layout << "(" << c.variant << ")";
        EXPECT_EQ(entry->description, c.description);
        ASSERT_FALSE(entry->iso639Codes.empty());
        EXPECT_EQ(entry->iso639Codes.front(), c.firstCode);
    }
    EXPECT_EQ(registry.find("no-such-layout", ""), nullptr);
    ASSERT_NE(registry.findByDescription("Russian"), nullptr);
    EXPECT_EQ(registry.findByDescription("Russian")->layout, "ru");
}

// Every layout of the installed registry gets the language its users type: the registry's first
// code that iso-codes knows, except for the layouts below, where that code is wrong.
TEST(KeyboardLayoutLanguagesTest, EveryLayoutOfTheRegistryGetsTheLanguageItsUsersType) {
    const auto& registry = KeyboardLayoutRegistry::shared();
    const auto& codes = IsoLanguageCodes::shared();
    if (registry.entries().empty() || codes.isEmpty())
        GTEST_SKIP() << "no XKB layout registry or no iso-codes table on this machine";
    const std::map<std::string, std::string> wrongFirstCode = {
        {"xkb:be", "nl"},      // German first, though most of its users write Dutch
        {"xkb:tw", "zh-Hant"}, // "fox", a code no one knows
        {"xkb:cn", "zh-Hans"}, // the script decides the badge
        {"xkb:cn(altgr-pinyin)", "zh-Hans"},
        {"xkb:sy", "ar"},       // Arabic (Syria): Syriac
        {"xkb:sy(syc)", "syr"}, // ... whose Syriac variants keep it
        {"xkb:sy(syc_phonetic)", "syr"},
        {"xkb:ma", "ar"},              // Arabic (Morocco): Moroccan Arabic
        {"xkb:af", "prs"},             // Dari: Gedeo
        {"xkb:my", "ms"},              // Malay (Jawi): Indonesian
        {"xkb:it(intl)", "it"},        // Italian (intl.): German
        {"xkb:it(scn)", "scn"},        // Sicilian: Italian
        {"xkb:us(hbs)", "sh"},         // Serbo-Croatian (US): English
        {"xkb:gb(gla)", "gd"},         // Scottish Gaelic: English
        {"xkb:kz(ruskaz)", "ru"},      // Russian (Kazakhstan, with Kazakh): Kazakh
        {"xkb:ru(srp)", "sr"},         // Serbian (Russia): Russian
        {"xkb:ph", "fil"},             // Filipino: English
        {"xkb:ph(qwerty-bay)", "fil"}, // ... and Bikol in the Baybayin variants
        {"xkb:ph(capewell-dvorak-bay)", "fil"},
        {"xkb:ph(capewell-qwerf2k6-bay)", "fil"},
        {"xkb:ph(colemak-bay)", "fil"},
        {"xkb:ph(dvorak-bay)", "fil"},
        {"xkb:cn(mon_trad)", "mn"}, // Mongolian (Bichig): Peripheral Mongolian
        {"xkb:cn(mon_trad_todo)", "mn"},
        {"xkb:cn(mon_trad_galik)", "mn"},
        {"xkb:cn(mon_todo_galik)", "mn"},
    };
    std::set<std::string> seen;
    for (const auto& entry : registry.entries()) {
        const KeyboardGroup group = describeRegistryLayout(entry, registry, codes);
        ASSERT_FALSE(group.languages.empty()) << group.identifier;
        std::string expected = kUnknownLanguage;
        // A variant with its layout's codes (none of its own) is its layout's case.
        const KeyboardLayoutEntry* base = registry.find(entry.layout, "");
        const bool inherits = base && (entry.iso639Codes.empty() || entry.iso639Codes == base->iso639Codes);
        auto it = wrongFirstCode.find(group.identifier);
        if (it == wrongFirstCode.end() && inherits)
            it = wrongFirstCode.find(keyboardLayoutIdentifier(entry.layout, ""));
        if (it != wrongFirstCode.end()) {
            expected = it->second;
            seen.insert(it->first);
        } else {
            const auto& registered =
                entry.iso639Codes.empty() && base ? base->iso639Codes : entry.iso639Codes;
            const auto known = std::find_if(registered.begin(), registered.end(),
                                            [&](const std::string& code) { return codes.knows(code); });
            if (known != registered.end())
                expected = codes.shortestCode(*known);
        }
        EXPECT_EQ(group.languages.front(), expected) << group.identifier << " " << entry.description;
    }
    // A registry that no longer has a layout of the table makes the table wrong, not the code.
    for (const auto& [identifier, language] : wrongFirstCode)
        EXPECT_TRUE(seen.count(identifier)) << identifier << " is not in the registry";
}

TEST(KeyboardLayoutLanguagesTest, NamesAndCountriesChooseAmongTheRegistrysCodes) {
    const auto codes = *IsoLanguageCodes::parse(R"json([
        {"alpha_3": "eng", "alpha_2": "en", "name": "English"},
        {"alpha_3": "ara", "alpha_2": "ar", "name": "Arabic"},
        {"alpha_3": "syr", "name": "Syriac"},
        {"alpha_3": "deu", "alpha_2": "de", "name": "German"},
        {"alpha_3": "nld", "alpha_2": "nl", "name": "Dutch"},
        {"alpha_3": "fra", "alpha_2": "fr", "name": "French"},
        {"alpha_3": "zho", "alpha_2": "zh", "name": "Chinese"},
        {"alpha_3": "gle", "alpha_2": "ga", "name": "Irish"},
        {"alpha_3": "msa", "alpha_2": "ms", "name": "Malay (macrolanguage)"},
        {"alpha_3": "zlm", "name": "Malay (individual language)"},
        {"alpha_3": "ind", "alpha_2": "id", "name": "Indonesian"},
        {"alpha_3": "mon", "alpha_2": "mn", "name": "Mongolian"},
        {"alpha_3": "mnc", "name": "Manchu"}])json");
    struct Case {
        KeyboardLayoutEntry entry;
        Strings languages;
    };
    const Case cases[] = {
        {{"sy", "", "Arabic (Syria)", {"syr"}, {"SY"}}, {"ar", "syr"}}, // a dialect's or wrong code first
        {{"be", "", "Belgian", {"deu", "nld", "fra"}, {"BE"}}, {"nl", "de", "fr"}}, // the country's
        {{"ie", "", "Irish", {"eng"}, {"IE"}}, {"en"}},                     // a real language first stays
        {{"my", "", "Malay (Jawi)", {"ind", "msa"}, {"MY"}}, {"ms", "id"}}, // a qualified name
        {{"cn", "mon_trad_manchu", "Mongolian (Manchu)", {"mnc"}, {"CN"}}, {"mnc"}}, // named in parentheses
        {{"cn", "", "Chinese", {"zho"}, {"CN"}}, {"zh-Hans"}},
        {{"tw", "", "Taiwanese", {"fox"}, {"TW"}}, {"zh-Hant"}}, // an unknown code left out
        {{"brai", "", "Braille", {}, {}}, {}},
        {{"xx", "", "Somewhere", {"qqq"}, {}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyboardLayoutLanguages(c.entry, nullptr, codes), c.languages) << c.entry.description;
    // A variant without codes takes its layout's, and its own description still chooses.
    const KeyboardLayoutEntry base{"be", "", "Belgian", {"deu", "nld", "fra"}, {"BE"}};
    EXPECT_EQ(keyboardLayoutLanguages({"be", "wang", "Belgian (Wang 724 AZERTY)", {}, {}}, &base, codes),
              (Strings{"nl", "de", "fr"}));
    EXPECT_EQ(keyboardLayoutLanguages({"be", "fr", "French (Belgium)", {}, {}}, &base, codes),
              (Strings{"fr", "de", "nl"}));
}

// The layout names come in the user's language, from the ruleset's own translations.
TEST(KeyboardLayoutLanguagesTest, LayoutNamesAreTranslatedForTheUsersLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    // LANGUAGE would take precedence over the locale's messages.
    const char* language = std::getenv("LANGUAGE");
    const std::string savedLanguage = language ? language : "";
    ::unsetenv("LANGUAGE");
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no ru_RU.UTF-8 locale (scripts/setup.sh generates it)";
    const auto group =
        describeKeyboardGroups({"English (US)", "Russian"}, parseRulesNames("evdev\0pc105\0us,ru\0\0\0"sv),
                               KeyboardLayoutRegistry{{{"us", "", "English (US)", {"eng"}, {"US"}},
                                                       {"ru", "", "Russian", {"rus"}, {"RU"}}}},
                               IsoLanguageCodes::shared());
    const std::string unnamed =
        describeKeyboardGroups({"German"}, std::nullopt,
                               KeyboardLayoutRegistry(std::vector<KeyboardLayoutEntry>{}),
                               IsoLanguageCodes::shared())
            .front()
            .localizedName;
    std::setlocale(LC_ALL, saved.c_str());
    if (language)
        ::setenv("LANGUAGE", savedLanguage.c_str(), 1);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].localizedName, "Английская (США)");
    EXPECT_EQ(group[1].localizedName, "Русская");
    EXPECT_EQ(unnamed, "Немецкая");           // a group known only by its own name
    EXPECT_EQ(group[0].identifier, "xkb:us"); // identifiers stay as they are
}

} // namespace
} // namespace vd
