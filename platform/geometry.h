#pragma once
// Plain geometry values in points, y growing upwards unless a caller says otherwise.

#include <algorithm>
#include <optional>

namespace vd {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }

    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }

    // The common part of two rectangles; nothing when they are apart. Rectangles that only
    // touch give a rectangle with zero width or height.
    std::optional<Rect> intersection(const Rect& other) const {
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (x1 < x0 || y1 < y0)
            return std::nullopt;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    // True when the two rectangles share an area (touching edges do not count).
    bool intersects(const Rect& other) const {
        const auto common = intersection(other);
        return common && !common->isEmpty();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace vd
