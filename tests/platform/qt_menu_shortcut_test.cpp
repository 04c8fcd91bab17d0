// The shortcuts a tray menu shows work while it is open, as menus do on Linux: Ctrl and the
// entry's letter, typed into the open menu, choose the entry.

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_menu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

namespace vd {
namespace {

TEST(QtMenuShortcuts, CtrlAndTheLetterChooseTheEntryWhileTheMenuIsOpen) {
    qt::QtApplication shell;
    const auto entry = [](std::string title, std::string action, std::string key) {
        MenuItemDescription item;
        item.title = std::move(title);
        item.action = std::move(action);
        item.keyEquivalent = std::move(key);
        return item;
    };
    const MenuDescription menu{"",
                               {entry("Reapply for current language", "forceApply", "r"),
                                entry("Restore system cursors", "restoreSystemCursors", "s"),
                                MenuItemDescription::separator(), entry("Quit", "quitApp", "q")}};
    std::vector<std::string> chosen;
    const auto rendered =
        qt::renderMenu(menu, [&](const MenuItemDescription& c) { chosen.push_back(c.action); });
    rendered->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rendered.get()));

    QTest::keyClick(rendered.get(), Qt::Key_S, Qt::ControlModifier);
    shell.runFor(0.05);
    EXPECT_EQ(chosen, std::vector<std::string>{"restoreSystemCursors"});

    rendered->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rendered.get()));
    QTest::keyClick(rendered.get(), Qt::Key_R, Qt::ControlModifier);
    shell.runFor(0.05);
    EXPECT_EQ(chosen, (std::vector<std::string>{"restoreSystemCursors", "forceApply"}));
}

} // namespace
} // namespace vd
