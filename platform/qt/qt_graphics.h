#pragma once
// Drawing through Qt: canvases over Qt images, anti-aliased painting, the default bold
// font, PNG through the Qt codec, and the reference cursors painted from their outlines.

#include "platform/graphics.h"

#include <memory>

namespace vd::qt {

// Creates the Qt GUI application object first if there is none (fonts need it).
std::unique_ptr<Graphics> makeQtGraphics();

} // namespace vd::qt
