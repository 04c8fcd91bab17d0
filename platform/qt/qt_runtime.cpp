#include "platform/qt/qt_runtime.h"

#include "platform/qt/qt_translations.h"

#include <QApplication>

#include <cstdlib>

namespace vd::qt {

void ensureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "VavedozaveDavi";
    static char* argv[] = {name, nullptr};
    // A widget application, so that the shell can show its tray icon, menu and dialog.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // The user's catalogues, when they were loaded before the application existed.
    QtTranslations::installIntoApplication();
}

} // namespace vd::qt
