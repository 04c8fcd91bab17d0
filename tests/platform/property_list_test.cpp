#include "platform/property_list.h"

#include <gtest/gtest.h>

namespace vd::plist {
namespace {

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

} // namespace
} // namespace vd::plist
