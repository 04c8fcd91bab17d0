#pragma once
// One cursor as the window server reports it, and the three built-in cursor shapes.

#include "platform/geometry.h"
#include "platform/image.h"

#include <cstdint>
#include <vector>

namespace vd {

struct CursorSnapshot {
    Size size;                     // points
    Point hotSpot;                 // points, from the top-left corner
    std::uint64_t frameCount = 0;  // as reported; 0 means: go by the number of images
    double frameDuration = 0;      // seconds per frame, passed back unchanged
    std::vector<Image> images;     // the frames, in order
};

enum class CursorTemplate { arrow, iBeam, pointingHand };

inline const char* toString(CursorTemplate t) {
    switch (t) {
    case CursorTemplate::arrow: return "arrow";
    case CursorTemplate::iBeam: return "iBeam";
    case CursorTemplate::pointingHand: return "pointingHand";
    }
    return "arrow";
}

} // namespace vd
