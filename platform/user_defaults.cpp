/*
 * Reads an integer setting, accepting a real that holds a whole number.
 */
#include "platform/user_defaults.h"

#include <cmath>
#include <limits>

namespace vd {

std::optional<std::int64_t> UserDefaults::integer(const std::string& key) const {
    auto v = object(key);
    if (!v)
        return std::nullopt;
    if (const auto* i = v->asInteger())
        return *i;
    if (const auto* r = v->asReal()) {
        // 9.2e18 stays below 2^63 so the cast cannot overflow; 3.0 gives 3, while 2.5 or NaN gives
        // nothing.
        if (std::isfinite(*r) && *r == std::trunc(*r) && std::fabs(*r) < 9.2e18)
            return static_cast<std::int64_t>(*r);
    }
    return std::nullopt;
}

} // namespace vd
