#include "platform/linux/x11_keyboard_groups.h"

#include <gtest/gtest.h>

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
        {"us", "", "English (US)", {"eng"}},
        {"us", "chr", "Cherokee", {"chr"}},
        {"ru", "", "Russian", {"rus"}},
        {"de", "", "German", {"deu"}},
        {"de", "nodeadkeys", "German (no dead keys)", {}}, // no codes of its own
        {"ch", "", "German (Switzerland)", {"deu", "gsw", "deu"}},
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
    const auto group = describeRegistryLayout(registry.entries()[1], codes);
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

} // namespace
} // namespace vd
