/*
 * One template serves both widths, so std::to_chars produces the shortest text that reads back as
 * the argument's own type.
 */
#include "engine/number_format.h"

#include <charconv>
#include <cmath>

namespace vd {

namespace {

template <typename T> std::string format(T value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const T magnitude = std::fabs(value);
    // Zero stays positional: 0 prints "0.0" and 5.0 gives "5", then ".0"; 1e16 takes the exponent
    // form, which gets no ".0".
    const bool exponential = magnitude != 0 && (magnitude < T(1e-4) || magnitude >= T(1e16));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponential ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (!exponential && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string formatDouble(double value) {
    return format(value);
}
std::string formatFloat(float value) {
    return format(value);
}

} // namespace vd
