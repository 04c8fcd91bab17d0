#pragma once
// How values read in the application's log lines.

#include <charconv>
#include <optional>
#include <string>

namespace vd::log_text {

inline const char* boolean(bool value) {
    return value ? "true" : "false";
}

inline std::string orNil(const std::optional<std::string>& value) {
    return value ? *value : std::string("nil");
}

// Two decimals, as "%.2f" gives them in the "C" locale (a point, whatever the process locale).
inline std::string twoDecimals(double value) {
    char text[352]; // room for the largest finite double written out in full
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

} // namespace vd::log_text
