// The built program in the user's language: its tray menu, as the program exports it to a
// panel's tray host over the session bus (the menu a panel shows), read under Russian and German
// locales and, with an English locale, in the English source texts. With VD_MENU_PICTURES naming
// a folder, pictures of the menu as a tray shows it (German, Japanese, Arabic) are saved there.

#include "platform/image.h"
#include "platform/qt/qt_png.h"
#include "tests/e2e/program_session.h"
#include "tests/e2e/tray_menu_support.h"

#include <QtDBus/QDBusVariant>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vd::test {
namespace {

// Every label of an exported menu layout (an "(ia{sv}av)" structure) and of its submenus, in
// order.
void collectLabels(const QDBusArgument& layout, std::vector<std::string>& labels) {
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        labels.push_back(properties.value(QStringLiteral("label")).toString().toStdString());
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        collectLabels(qvariant_cast<QDBusArgument>(child.variant()), labels);
    }
    layout.endArray();
    layout.endStructure();
}

class ProgramTranslationsTest : public ProgramSessionTest {
  protected:
    // The bus name of the tray item the program registered with the tray host.
    std::optional<QString> trayItem(ServiceStandIn& trayHost) {
        std::optional<QString> name;
        eventually([&] {
            for (const auto& call : trayHost.calls())
                if (call.rfind("RegisterStatusNotifierItem ", 0) == 0)
                    name = QString::fromStdString(call.substr(call.find(' ') + 1));
            return name.has_value();
        });
        return name;
    }

    // The labels of the menu the tray item exports, once it has `expected` among them.
    std::vector<std::string> menuLabels(const QString& item, const std::string& expected) {
        std::vector<std::string> labels;
        eventually([&] {
            QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                               QStringLiteral("com.canonical.dbusmenu"),
                                                               QStringLiteral("GetLayout"));
            call << 0 << -1 << QStringList();
            const QDBusMessage reply = bus->connection().call(call, QDBus::Block, 5000);
            labels.clear();
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
                collectLabels(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), labels);
            return std::find(labels.begin(), labels.end(), expected) != labels.end();
        });
        return labels;
    }

    // Launches the program under `locale`, reads its menu and quits it.
    std::vector<std::string> menuUnder(const std::vector<std::string>& locale, const std::string& expected) {
        auto trayHost = ServiceStandIn::start("tray-watcher", {"introspectable"}, *bus, home);
        if (!trayHost)
            return {};
        environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address(), "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="};
        environment.insert(environment.end(), locale.begin(), locale.end());
        auto program = launchUntilBadged();
        const auto item = trayItem(*trayHost);
        EXPECT_TRUE(item) << "no tray item registered; program output:\n" << program->output();
        const auto labels = item ? menuLabels(*item, expected) : std::vector<std::string>();
        EXPECT_TRUE(program->signal(SIGTERM));
        EXPECT_TRUE(program->waitForExit(kExitTimeout)) << program->output();
        return labels;
    }
};

std::string joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const auto& label : labels)
        text += "\"" + label + "\" ";
    return text;
}

TEST_F(ProgramTranslationsTest, TheMenuFollowsTheUsersLocale) {
    if (!XvfbServer::isInstalled("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        std::vector<std::string> locale;
        std::vector<std::string> expected; // whole labels, in menu order
    };
    const Case cases[] = {
        {{"LANG=ru_RU.UTF-8"},
         {"Стиль курсора", "Системный курсор", "Значок с буквами", "Основная раскладка: не задана",
          "Автовозврат: Выключен", "5 секунд", "30 секунд", "Другое число секунд…",
          "Применить заново для текущего языка", "Проверить обновления…", "Запускать при входе в систему",
          "Выход"}},
        // LANGUAGE comes first, and a language without a catalogue is passed over.
        {{"LANG=en_US.UTF-8", "LANGUAGE=xx:de_AT:fr"},
         {"Zeigerstil", "Hauptbelegung: Nicht festgelegt", "Automatische Rückkehr: Aus", "10 Sekunden",
          "Systemzeiger wiederherstellen", "Beim Anmelden starten", "Beenden"}},
        {{"LANG=C.UTF-8"},
         {"Cursor style", "Primary layout: Not set", "Auto-return: Off", "300 seconds", "Custom seconds...",
          "Check for Updates...", "Launch at Login", "Quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.front());
        const auto labels = menuUnder(c.locale, c.expected.back());
        auto at = labels.begin();
        for (const auto& label : c.expected) {
            at = std::find(at, labels.end(), label);
            EXPECT_NE(at, labels.end())
                << "\"" << label << "\" not in the menu, or out of order: " << joined(labels);
            if (at == labels.end())
                break;
        }
    }
}

// The window's pixels as they are on screen, as RGBX rows.
std::optional<Image> windowPicture(X11Display& display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display.handle(), window, &attributes))
        return std::nullopt;
    XImage* image = XGetImage(display.handle(), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height) *
                  4);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bytes.insert(bytes.end(),
                         {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                          static_cast<std::uint8_t>(pixel), 0xff});
        }
    XDestroyImage(image);
    return Image::make(attributes.width, attributes.height, attributes.width * 4, AlphaInfo::NoneSkipLast,
                       std::move(bytes));
}

TEST_F(ProgramTranslationsTest, PicturesOfTheMenu) {
    const char* folder = std::getenv("VD_MENU_PICTURES");
    if (!folder || !*folder)
        GTEST_SKIP() << "VD_MENU_PICTURES names no folder for the pictures";
    if (!XvfbServer::isInstalled("trayer"))
        GTEST_SKIP() << "trayer is not installed (scripts/setup.sh installs it)";
    ProgramProcess trayer;
    ASSERT_TRUE(
        trayer.start("/usr/bin/trayer", server().displayName(), home / "trayer", {},
                     {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32"}));
    Display* dpy = onlooker->handle();
    for (const char* locale : {"de_DE.UTF-8", "ja_JP.UTF-8", "ar_EG.UTF-8"}) {
        SCOPED_TRACE(locale);
        environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address(),
                       "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", std::string("LANG=") + locale};
        auto program = launchUntilBadged();
        std::optional<std::pair<int, int>> icon;
        ASSERT_TRUE(
            pollUntil([&] { return (icon = dockedTrayIcon(*onlooker)).has_value(); }, kLaunchTimeoutMs));
        const auto before = popupWindows(*onlooker);
        std::optional<Window> menu;
        for (int attempt = 0; attempt < 20 && !menu; ++attempt) {
            ASSERT_TRUE(user->movePointer(
                Point{static_cast<double>(icon->first), static_cast<double>(icon->second)}));
            XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
            XSync(dpy, False);
            pollUntil(
                [&] {
                    for (Window w : popupWindows(*onlooker))
                        if (std::find(before.begin(), before.end(), w) == before.end())
                            menu = w;
                    return menu.has_value();
                },
                1000);
        }
        ASSERT_TRUE(menu) << "the menu did not open";
        // Drawn once two looks a moment apart agree.
        std::optional<std::vector<std::uint8_t>> png;
        pollUntil(
            [&] {
                const auto picture = windowPicture(*onlooker, *menu);
                auto now = picture ? qt::encodePng(*picture) : std::nullopt;
                const bool settled = now && now == png;
                png = std::move(now);
                return settled;
            },
            5000);
        ASSERT_TRUE(png);
        const std::string language = std::string(locale).substr(0, 2);
        std::ofstream(std::string(folder) + "/menu-" + language + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        const auto escape = user->keycode("Escape");
        ASSERT_TRUE(escape);
        user->pressKey(*escape, true);
        user->pressKey(*escape, false);
        user->sync();
        EXPECT_TRUE(program->signal(SIGTERM));
        EXPECT_TRUE(program->waitForExit(kExitTimeout)) << program->output();
    }
}

} // namespace
} // namespace vd::test
