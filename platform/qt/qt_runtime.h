#pragma once
// The Qt application object that drawing and the shell need, created on demand.

namespace vd::qt {

// Makes sure a Qt GUI application object exists (fonts and drawing need one). Uses the
// platform plugin named by QT_QPA_PLATFORM, "offscreen" when none is set and there is no
// display. Call on the main thread.
void ensureGuiApplication();

} // namespace vd::qt
