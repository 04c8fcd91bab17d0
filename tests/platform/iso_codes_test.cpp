#include "platform/linux/iso_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace vd {
namespace {

TEST(IsoLanguageCodesTest, InstalledTableMapsThreeLetterCodesToTwoLetterOnes) {
    const auto& codes = IsoLanguageCodes::shared();
    if (codes.isEmpty())
        GTEST_SKIP() << "no iso-codes table at " << IsoLanguageCodes::kDefaultPath;
    const std::pair<const char*, const char*> cases[] = {
        {"eng", "en"},  {"rus", "ru"}, {"deu", "de"}, {"zho", "zh"},
        {"jpn", "ja"},  {"ukr", "uk"}, {"ENG", "en"}, // upper case in, lower case out
        {"chr", "chr"},                               // Cherokee has no two-letter code
        {"qqq", "qqq"},                               // not in the table at all
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(codes.shortestCode(in), out) << in;
}

TEST(IsoLanguageCodesTest, ScansEntriesAndIgnoresEverythingElse) {
    const auto codes = IsoLanguageCodes::parse(R"({
        "639-3": [
            {"alpha_3": "abc", "name": "tricky \"}{ name", "alpha_2": "ab"},
            {"alpha_2": "XY", "scope": ["I", {"alpha_3": "zzz"}], "alpha_3": "XYZ"},
            {"alpha_3": "nop", "name": "no short code"},
            {"alpha_3": "long", "alpha_2": "lo"},
            {"count": 3, "flag": true, "alpha_3": "def", "alpha_2": "de"}
        ]
    })");
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->shortestCode("abc"), "ab");  // an escaped quote and brackets inside a string
    EXPECT_EQ(codes->shortestCode("xyz"), "xy");  // members after a nested array still count
    EXPECT_EQ(codes->shortestCode("zzz"), "zzz"); // the nested object has no alpha_2
    EXPECT_EQ(codes->shortestCode("nop"), "nop");
    EXPECT_EQ(codes->shortestCode("long"), "long"); // not a three-letter code: ignored
    EXPECT_EQ(codes->shortestCode("def"), "de");    // numbers and booleans are skipped
}

TEST(IsoLanguageCodesTest, RefusesTextThatCannotBeScanned) {
    for (const char* text :
         {R"({"639-3": [{"alpha_3": "abc})", R"({"639-3": [{"alpha_3": "abc"}})", R"({"a": 1]})", R"(})"})
        EXPECT_FALSE(IsoLanguageCodes::parse(text)) << text;
    EXPECT_FALSE(IsoLanguageCodes::load("/nonexistent/iso_639-3.json"));
    EXPECT_TRUE(IsoLanguageCodes::parse("")); // empty, but well-formed
}

} // namespace
} // namespace vd
