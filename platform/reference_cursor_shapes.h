#pragma once
// The outlines of the three reference cursors (arrow, I-beam, pointing hand): their size and
// hot spot, and one closed silhouette each. Every drawing service paints them from these
// outlines, so all of them agree on geometry.

#include "platform/geometry.h"
#include "platform/graphics.h"

#include <vector>

namespace vd {

// Size and hot spot in points; the hot spot is measured from the top-left corner.
ReferenceCursorInfo referenceCursorInfo(ReferenceCursor cursor);

// The closed silhouette of a cursor in points, y growing downwards from the top-left corner
// of a box of `referenceCursorInfo(cursor).size`. Curves are already flattened finely enough
// to stay smooth at ten times the size.
const std::vector<Point>& referenceCursorOutline(ReferenceCursor cursor);

// Width in points of the light rim drawn around the dark silhouette (half of it lies
// outside the outline).
inline constexpr double kReferenceCursorRimWidth = 2.0;

} // namespace vd
