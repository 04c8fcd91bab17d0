// Numbers in log lines: shortest exact decimals, whole numbers with one fractional zero.

#include "engine/number_format.h"

#include "app/log_text.h"
#include "app/menu_model.h"
#include "tests/support/scoped_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vd {
namespace {

TEST(NumberFormat, DoublesPrintTheShortestDecimalThatReadsBack) {
    const std::pair<double, std::string> cases[] = {
        {32.0, "32.0"},
        {4.5, "4.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1.08 * 2.0, "2.16"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-12.25, "-12.25"},
        {123456789.0, "123456789.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1e16, "1e+16"},
        {9999999999999998.0, "9999999999999998.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatDouble(value), text);
}

TEST(NumberFormat, FloatsPrintAtThirtyTwoBitPrecision) {
    const std::pair<float, std::string> cases[] = {
        {1.3f, "1.3"}, {16.0f, "16.0"},        {15.7f, "15.7"},        {0.5f, "0.5"},
        {0.8f, "0.8"}, {1.0f * 1.08f, "1.08"}, {2.0f * 1.08f, "2.16"}, {16777216.0f, "16777216.0"},
        {0.1f, "0.1"}, {-2.5f, "-2.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatFloat(value), text);
    // The same float printed at 64-bit precision shows its binary value.
    EXPECT_EQ(formatDouble(1.3f), "1.2999999523162842");
}

// Log lines and the custom delay read the same for a user whose locale writes a decimal comma.
TEST(NumberFormat, APointWhateverTheProcessLocale) {
    const test::ScopedLocale locale(test::kCommaDecimalLocale);
    ASSERT_TRUE(locale.isActive() && test::ScopedLocale::writesDecimalComma())
        << test::kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    EXPECT_EQ(formatDouble(2.75), "2.75");
    EXPECT_EQ(formatFloat(1.5f), "1.5");
    EXPECT_EQ(log_text::twoDecimals(2.756), "2.76");
    EXPECT_EQ(log_text::twoDecimals(-0.5), "-0.50");
    EXPECT_EQ(menu_model::parseCustomDelay(" 45 "), 45);
    EXPECT_EQ(menu_model::parseCustomDelay("4,5"), std::nullopt);
}

} // namespace
} // namespace vd
