/*
 * Checks the property-list encoder and decoder as a pair. sample() holds one value of each kind;
 * it must survive encode then decode in both binary and XML form, and decode must report the
 * format it found. Binary encoding must be repeatable byte for byte, and empty, non-plist and
 * half-cut input must be refused. Numbers must read and write the same under a locale whose
 * decimal separator is a comma, judged against bytes encoded before the locale switch.
 */
#include "platform/property_list.h"

#include "tests/support/scoped_locale.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vd::plist {
namespace {

// Covers a boolean, a negative integer, a real, a non-ASCII string, bytes including 0 and 255, a
// mixed array and a nested dictionary.
Value sample() {
    return Value(Dictionary{
        {"b", Value(true)},
        {"i", Value(std::int64_t{-42})},
        {"r", Value(1.5)},
        {"s", Value("Ру 简")},
        {"d", Value(Data{0, 1, 2, 255})},
        {"a", Value(Array{Value(1), Value("x")})},
        {"n", Value(Dictionary{{"k", Value(2.0)}})},
    });
}

TEST(PropertyList, RoundTripsEveryTypeInBothFormats) {
    for (const auto format : {Format::Binary, Format::Xml}) {
        const auto bytes = encode(sample(), format);
        ASSERT_TRUE(bytes);
        Format found{};
        // The second argument receives the format decode detected from the bytes themselves.
        const auto back = decode(*bytes, &found);
        ASSERT_TRUE(back);
        EXPECT_EQ(found, format);
        EXPECT_EQ(*back, sample());
    }
}

TEST(PropertyList, EqualContentGivesEqualBytes) {
    EXPECT_EQ(encode(sample(), Format::Binary), encode(sample(), Format::Binary));
    const auto bytes = encode(sample(), Format::Binary);
    ASSERT_TRUE(bytes);
    // Binary output begins with the eight-byte "bplist00" signature.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
}

TEST(PropertyList, RefusesGarbageAndTruncation) {
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'i', 's', 't'};
    EXPECT_FALSE(decode(garbage));
    EXPECT_FALSE(decode(std::vector<std::uint8_t>{}));
    auto bytes = *encode(sample(), Format::Binary);
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(decode(bytes));
}

// Views the text's bytes without copying them, so the text must outlive the returned span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The process locale comes from the user's environment; a decimal comma there must neither cut
// fractions short when reading nor change what is written.
TEST(PropertyList, NumbersAreTheSameUnderACommaDecimalLocale) {
    const Value values(Dictionary{{"fraction", Value(2.75)},
                                  {"half", Value(0.5)},
                                  {"tiny", Value(-1.25e-7)},
                                  {"huge", Value(6.02e300)},
                                  {"date", Value(Date{-86400})}});
    // Encoded while the process still uses the C locale, these are the reference bytes for both
    // formats.
    const auto binaryInC = encode(values, Format::Binary);
    const auto xmlInC = encode(values, Format::Xml);
    ASSERT_TRUE(binaryInC && xmlInC);

    const test::ScopedLocale locale(test::kCommaDecimalLocale);
    // Checking both conditions keeps the test from passing when the comma locale is missing or
    // does not really write commas.
    ASSERT_TRUE(locale.isActive() && test::ScopedLocale::writesDecimalComma())
        << test::kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    EXPECT_EQ(encode(values, Format::Xml), xmlInC);
    EXPECT_EQ(encode(values, Format::Binary), binaryInC);
    // Both encodings must decode to the same values under the comma locale; the XML after this
    // loop also covers forms other writers produce, such as "-0.5e1" read as -5.0 and ".25" read
    // as 0.25.
    for (const auto& bytes : {*xmlInC, *binaryInC})
        EXPECT_EQ(decode(bytes), values);
    // As another program writes them.
    EXPECT_EQ(decode(bytesOf("<plist version=\"1.0\"><array><real>2.75</real><real>-0.5e1</real>"
                             "<real>.25</real></array></plist>")),
              Value(Array{Value(2.75), Value(-5.0), Value(0.25)}));
}

} // namespace
} // namespace vd::plist
