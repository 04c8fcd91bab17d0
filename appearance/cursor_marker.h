#pragma once
// What is drawn on the pointer for one language in one style.

#include "platform/color.h"

#include <optional>
#include <string>

namespace vd {

struct CursorMarker {
    std::optional<std::string> text; // absent for a plain dot
    Color fillColor;
    Color textColor;
    Color borderColor;
    double diameter = 18;    // points
    double borderWidth = 1;  // points

    friend bool operator==(const CursorMarker&, const CursorMarker&) = default;
};

} // namespace vd
