#pragma once
// The keyboard's and the pointer's recent history, screens, and synthetic pointer events.

#include "platform/geometry.h"

#include <vector>

namespace vd {

enum class InputEventType { KeyDown = 10, FlagsChanged = 12 };

class InputEvents {
public:
    virtual ~InputEvents() = default;

    // Seconds since the last event of this type in the session; may be negative or not
    // finite when the system has no history.
    virtual double secondsSinceLastEvent(InputEventType type) const = 0;
    // The pointer in global coordinates, origin at the bottom left of the primary screen,
    // y growing upwards.
    virtual Point mouseLocation() const = 0;
    // Screen frames in the same coordinates; the primary screen first.
    virtual std::vector<Rect> screenFrames() const = 0;
    // Posts a mouse-moved event at `position` (origin top left, y growing downwards).
    // False when the event could not be made.
    virtual bool postMouseMoved(Point position) = 0;
};

} // namespace vd
