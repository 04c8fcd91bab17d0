#pragma once
// A colour as calibrated RGB components in 0...1, not premultiplied.

#include <cmath>

namespace vd {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }

    // Hue, saturation and brightness in 0...1, as the calibrated HSB colour model defines them.
    static Color hsb(double hue, double saturation, double brightness, double alpha = 1.0) {
        const double h = (hue - std::floor(hue)) * 6.0;
        const int sector = static_cast<int>(h) % 6;
        const double f = h - std::floor(h);
        const double v = brightness;
        const double p = v * (1 - saturation);
        const double q = v * (1 - saturation * f);
        const double t = v * (1 - saturation * (1 - f));
        switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
        }
    }

    Color withAlpha(double a) const { return {red, green, blue, a}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // The system's named accent colours (light appearance).
    static constexpr Color systemRed() { return {1.0, 59.0 / 255, 48.0 / 255, 1}; }
    static constexpr Color systemYellow() { return {1.0, 204.0 / 255, 0.0, 1}; }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace vd
