#pragma once
// Small helpers for the plain ASCII fields that desktop services and data files hand over.

#include <string>
#include <string_view>

namespace vd {

// `text` without the spaces, tabs and line ends around it.
inline std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace vd
