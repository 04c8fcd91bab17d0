// The custom auto-return delay typed into the dialog, checked against a plain reading of
// the rule: trimmed text, one optional sign, decimal digits only, a value that fits a signed
// 64-bit integer and is not negative.

#include "app/menu_model.h"
#include "fuzz/support/fuzz_host.h"
#include "language/unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

using namespace vd;

namespace {

std::optional<std::int64_t> expectedDelay(const std::string& typed) {
    std::string text = text::trimmingWhitespaceAndNewlines(typed);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.erase(0, 1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax + 1 - digit) / 10) // past the magnitude of the most negative value
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative)
        return value == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    if (value > kMax)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed = fuzz::asString(data, size);
    const auto parsed = menu_model::parseCustomDelay(typed);
    FUZZ_CHECK(parsed == expectedDelay(typed));
    FUZZ_CHECK(!parsed || *parsed >= 0);
    return 0;
}
