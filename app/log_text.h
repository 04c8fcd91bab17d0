#pragma once
// How values read in the application's log lines.

#include <cstdio>
#include <optional>
#include <string>

namespace vd::log_text {

inline const char* boolean(bool value) {
    return value ? "true" : "false";
}

inline std::string orNil(const std::optional<std::string>& value) {
    return value ? *value : std::string("nil");
}

// Two decimals, as "%.2f" gives them.
inline std::string twoDecimals(double value) {
    char text[352]; // room for the largest finite double written out in full
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace vd::log_text
