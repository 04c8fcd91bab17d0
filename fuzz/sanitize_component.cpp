// The cape store's code rules over arbitrary text: the result is a non-empty run of the
// allowed characters without a hyphen at either end, never a separator or a name of the
// folder itself or its parent, and sanitising it again changes nothing.

#include "capes/cursor_cape_store.h"
#include "fuzz/support/fuzz_host.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vd;

namespace {

void checkComponent(const std::string& component) {
    constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyz0123456789._-";
    FUZZ_CHECK(!component.empty());
    FUZZ_CHECK(component.find('/') == std::string::npos);
    FUZZ_CHECK(component != "." && component != "..");
    FUZZ_CHECK(component.find_first_not_of(kAllowed) == std::string::npos);
    FUZZ_CHECK(component.front() != '-' && component.back() != '-');
    FUZZ_CHECK(cape_rules::sanitizeComponent(component) == component);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw = fuzz::asString(data, size);
    checkComponent(cape_rules::sanitizeComponent(raw));
    const std::string code = cape_rules::normalizedCode(raw);
    checkComponent(code);
    FUZZ_CHECK(cape_rules::normalizedCode(code) == code);
    return 0;
}
