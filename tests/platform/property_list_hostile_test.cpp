#include "platform/property_list.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vd::plist
