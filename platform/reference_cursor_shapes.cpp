#include "platform/reference_cursor_shapes.h"

#include <cmath>
#include <numbers>

namespace vd {
namespace {

// Appends an arc around (cx, cy) from `fromDegrees` to `toDegrees` (y down, so increasing
// angles turn clockwise on screen).
void appendArc(std::vector<Point>& points, double cx, double cy, double radius, double fromDegrees,
               double toDegrees) {
    constexpr int kSegmentsPerHalfTurn = 24;
    const double sweep = toDegrees - fromDegrees;
    const int segments =
        std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 180.0 * kSegmentsPerHalfTurn)));
    for (int i = 0; i <= segments; ++i) {
        const double angle = (fromDegrees + sweep * i / segments) * std::numbers::pi / 180.0;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
}

std::vector<Point> arrowOutline() {
    // A classic slanted arrow with its tip at the hot spot and a short tail.
    return {{4, 4}, {4, 20.5}, {8, 16.6}, {10.8, 22.6}, {13.4, 21.5}, {10.7, 15.6}, {15.8, 15.6}};
}

std::vector<Point> iBeamOutline() {
    // A text cursor: a two-point stem with serifs, centred on the hot spot.
    return {{5, 3},   {11, 3}, {11, 5}, {9, 5},  {9, 19}, {11, 19},
            {11, 21}, {5, 21}, {5, 19}, {7, 19}, {7, 5},  {5, 5}};
}

std::vector<Point> pointingHandOutline() {
    // A hand with the index finger up (its tip is the hot spot), three folded fingers to the
    // right, the thumb to the lower left and a slightly narrowing wrist.
    std::vector<Point> points;
    appendArc(points, 9.5, 3.5, 1.5, 180, 360); // index finger tip
    // Each folded finger starts just right of a narrow notch, which the rim shows as a line.
    points.push_back({11, 11.5});
    appendArc(points, 12.65, 9.5, 1.35, 180, 360); // middle finger
    points.push_back({14, 12});
    appendArc(points, 15.65, 10.5, 1.35, 180, 360); // ring finger
    points.push_back({17, 13.2});
    appendArc(points, 18.4, 12, 1.1, 180, 360); // little finger
    appendArc(points, 16.5, 17.5, 3.0, 0, 60);  // heel of the hand, right side
    points.push_back({17.5, 21.5});
    points.push_back({10.5, 21.5});
    appendArc(points, 5.3, 14.6, 1.4, 144, 324); // thumb tip
    points.push_back({8, 15.5});
    return points;
}

} // namespace

ReferenceCursorInfo referenceCursorInfo(ReferenceCursor cursor) {
    switch (cursor) {
    case ReferenceCursor::Arrow:
        return {{24, 24}, {4, 4}};
    case ReferenceCursor::IBeam:
        return {{16, 24}, {8, 12}};
    case ReferenceCursor::PointingHand:
        return {{24, 24}, {9.5, 2}};
    }
    return {{24, 24}, {4, 4}};
}

const std::vector<Point>& referenceCursorOutline(ReferenceCursor cursor) {
    static const std::vector<Point> arrow = arrowOutline();
    static const std::vector<Point> iBeam = iBeamOutline();
    static const std::vector<Point> hand = pointingHandOutline();
    switch (cursor) {
    case ReferenceCursor::Arrow:
        return arrow;
    case ReferenceCursor::IBeam:
        return iBeam;
    case ReferenceCursor::PointingHand:
        return hand;
    }
    return arrow;
}

} // namespace vd
