#include "platform/property_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vd::plist {
namespace {

// A binary list holding "xyYZ" (as a string value or as a key) rewritten into one UTF-16
// string of two units, the second one U+0000.
std::vector<std::uint8_t> withUtf16Nul(bool inKey) {
    const Value value =
        inKey ? Value(Dictionary{{"xyYZ", Value("v")}}) : Value(Dictionary{{"k", Value("xyYZ")}});
    auto bytes = *encode(value, Format::Binary);
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        if (bytes[i] == 0x54 && bytes[i + 1] == 'x' && bytes[i + 2] == 'y') {
            bytes[i] = 0x62;
            bytes[i + 3] = 0;
            bytes[i + 4] = 0;
        }
    return bytes;
}

TEST(PropertyListHostile, Utf16NulInAStringOrKeyIsRefused) {
    EXPECT_FALSE(decode(withUtf16Nul(false)));
    EXPECT_FALSE(decode(withUtf16Nul(true)));
}

TEST(PropertyListHostile, Utf16StringsWithoutNulStillRead) {
    const Value value(Dictionary{{"ключ", Value("Ру 简")}});
    const auto bytes = encode(value, Format::Binary);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decode(*bytes), value);
}

TEST(PropertyListHostile, OffsetTableOutsideTheBufferIsRefused) {
    auto bytes = *encode(Value(Dictionary{{"a", Value(1)}}), Format::Binary);
    // The last eight bytes are the offset of the offset table.
    bytes[bytes.size() - 2] = 0xFF;
    EXPECT_FALSE(decode(bytes));
}

TEST(PropertyListHostile, TextThatIsNotUtf8IsRefusedBothWays) {
    // The binary writer would cut such a string short (two keys could become one).
    for (const Value& value : {Value("te\xA2\xF6"), Value(Dictionary{{"k\xC0\xAF", Value(1)}}),
                               Value(Array{Value("ok"), Value("\xED\xA0\x80")})}) {
        EXPECT_FALSE(encode(value, Format::Binary));
        EXPECT_FALSE(encode(value, Format::Xml));
    }
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                            "<key>te\xA2\xF6</key><string>v</string></dict></plist>";
    EXPECT_FALSE(decode(std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size())));
    // An ASCII string object holding a byte above 0x7F.
    auto bytes = *encode(Value(Dictionary{{"k", Value("xkb:us")}}), Format::Binary);
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 'x' && bytes[i + 1] == 'k' && bytes[i + 2] == 'b')
            bytes[i] = 0xF8;
    EXPECT_FALSE(decode(bytes));
    EXPECT_TRUE(encode(Value("\xF0\x9F\x98\x80 \xD0\xA0"), Format::Binary));
}

TEST(PropertyListHostile, DatesOutsideTheStoredRangeAreRefused) {
    for (const double seconds : {-2147483649.0, 2147483648.0, std::nan("")})
        EXPECT_FALSE(encode(Value(Date{seconds}), Format::Binary)) << seconds;
    for (const double seconds : {-2147483648.0, 2147483647.5}) {
        const auto bytes = encode(Value(Date{seconds}), Format::Binary);
        ASSERT_TRUE(bytes) << seconds;
        EXPECT_TRUE(decode(*bytes)) << seconds;
    }
}

} // namespace
} // namespace vd::plist
