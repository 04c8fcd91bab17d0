#pragma once
// The Qt application object that drawing and the shell need, created on demand.

namespace vd::qt {

// Makes sure a Qt application object exists: a QApplication, since fonts and drawing need a
// GUI application and the shell's tray icon, menu and dialog need widgets. Uses the
// platform plugin named by QT_QPA_PLATFORM, "offscreen" when none is set and there is no
// display. Call on the main thread.
void ensureGuiApplication();

} // namespace vd::qt
