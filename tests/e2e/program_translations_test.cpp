// The built program in the user's language: its tray menu, as the program exports it to a
// panel's tray host over the session bus (the menu a panel shows), read under the language of
// every catalogue and, with an English locale, in the English source texts; its custom delay
// dialog, opened from that menu, titled in German and in Arabic. With VD_MENU_PICTURES naming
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

// Every entry of an exported menu layout (an "(ia{sv}av)" structure) and of its submenus, in
// order: its id and its label.
void collectEntries(const QDBusArgument& layout, std::vector<std::pair<int, std::string>>& entries) {
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        entries.emplace_back(id, properties.value(QStringLiteral("label")).toString().toStdString());
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        collectEntries(qvariant_cast<QDBusArgument>(child.variant()), entries);
    }
    layout.endArray();
    layout.endStructure();
}

// The UTF-8 title (_NET_WM_NAME) of `window`, empty when it has none.
std::string windowTitle(Display* dpy, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &rest,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

// The mapped top-level windows titled `title`.
std::vector<Window> windowsTitled(X11Display& onlooker, const std::string& title) {
    Display* dpy = onlooker.handle();
    std::vector<Window> found;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, onlooker.rootWindow(), &root, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable &&
                windowTitle(dpy, children[i]) == title)
                found.push_back(children[i]);
        }
        XFree(children);
    }
    return found;
}

class ProgramTranslationsTest : public ProgramSessionTest {
  protected:
    // The bus name of the tray item the program registered with the tray host, among its calls
    // from the `first` on.
    std::optional<QString> trayItem(ServiceStandIn& trayHost, std::size_t first) {
        std::optional<QString> name;
        eventually([&] {
            const auto calls = trayHost.calls();
            for (std::size_t i = first; i < calls.size(); ++i)
                if (calls[i].rfind("RegisterStatusNotifierItem ", 0) == 0)
                    name = QString::fromStdString(calls[i].substr(calls[i].find(' ') + 1));
            return name.has_value();
        });
        return name;
    }

    // The entries of the menu the tray item exports, once it has `expected` among its labels.
    std::vector<std::pair<int, std::string>> menuEntries(const QString& item, const std::string& expected) {
        std::vector<std::pair<int, std::string>> entries;
        eventually([&] {
            QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                               QStringLiteral("com.canonical.dbusmenu"),
                                                               QStringLiteral("GetLayout"));
            call << 0 << -1 << QStringList();
            const QDBusMessage reply = bus->connection().call(call, QDBus::Block, 5000);
            entries.clear();
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
                collectEntries(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), entries);
            return std::any_of(entries.begin(), entries.end(),
                               [&](const auto& e) { return e.second == expected; });
        });
        return entries;
    }

    // Clicks the entry `id` of the tray item's menu, as a panel does for a user's click.
    void click(const QString& item, int id) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                           QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
        call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        const QDBusMessage reply = bus->connection().call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Opens the custom delay dialog from the menu entry `customEntry`, expects it titled `title`
    // and closes it with Escape.
    void openAndCloseDialog(const QString& item, int customEntry, const std::string& title) {
        click(item, customEntry);
        std::vector<Window> dialogs;
        EXPECT_TRUE(
            pollUntil([&] { return !(dialogs = windowsTitled(*onlooker, title)).empty(); }, kSwitchTimeoutMs))
            << "no window titled \"" << title << "\"";
        if (dialogs.empty())
            return;
        const auto escape = user->keycode("Escape");
        ASSERT_TRUE(escape);
        EXPECT_TRUE(pollUntil(
            [&] {
                if (windowsTitled(*onlooker, title).empty())
                    return true;
                user->pressKey(*escape, true);
                user->pressKey(*escape, false);
                user->sync();
                return false;
            },
            kSwitchTimeoutMs))
            << "Escape did not close the dialog";
    }
};

std::string joined(const std::vector<std::pair<int, std::string>>& entries) {
    std::string text;
    for (const auto& entry : entries)
        text += "\"" + entry.second + "\" ";
    return text;
}

TEST_F(ProgramTranslationsTest, TheMenuAndDialogFollowTheUsersLanguage) {
    if (!XvfbServer::isInstalled("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        std::vector<std::string> locale;
        std::vector<std::string> expected; // whole labels, in menu order
        // When set, the custom delay dialog is opened from the entry `customEntry` and its title
        // looked at.
        std::string customEntry;
        std::string dialogTitle;
    };
    // The locale's language picks the catalogue: LANGUAGE first (a language without a
    // catalogue passed over), else LANG; the locales need not exist on the machine. Every
    // catalogue's "Cursor style", "Custom seconds...", "Launch at Login" and "Quit".
    const std::string english = "LANG=en_US.UTF-8";
    const Case cases[] = {
        {{"LANG=ru_RU.UTF-8"},
         {"Стиль курсора", "Системный курсор", "Значок с буквами", "Основная раскладка: не задана",
          "Автовозврат: Выключен", "5 секунд", "30 секунд", "Другое число секунд…",
          "Применить заново для текущего языка", "Проверить обновления…", "Запускать при входе в систему",
          "Выход"},
         {},
         {}},
        {{english, "LANGUAGE=uk"},
         {"Стиль курсора", "Інша кількість секунд…", "Запускати під час входу", "Вийти"},
         {},
         {}},
        {{english, "LANGUAGE=xx:de_AT:fr"},
         {"Zeigerstil", "Hauptbelegung: Nicht festgelegt", "Automatische Rückkehr: Aus", "10 Sekunden",
          "Eigene Sekundenzahl…", "Systemzeiger wiederherstellen", "Beim Anmelden starten", "Beenden"},
         "Eigene Sekundenzahl…",
         "Automatische Rückkehr"},
        {{english, "LANGUAGE=fr"},
         {"Style du curseur", "Nombre de secondes personnalisé…", "Lancer à l’ouverture de session",
          "Quitter"},
         {},
         {}},
        {{english, "LANGUAGE=es"},
         {"Estilo del cursor", "Segundos personalizados…", "Iniciar al iniciar sesión", "Salir"},
         {},
         {}},
        {{english, "LANGUAGE=pt_BR"},
         {"Estilo do cursor", "Segundos personalizados…", "Iniciar com a sessão", "Sair"},
         {},
         {}},
        {{english, "LANGUAGE=pl"},
         {"Styl kursora", "Własna liczba sekund…", "Uruchamianie po zalogowaniu", "Zakończ"},
         {},
         {}},
        {{english, "LANGUAGE=tr"},
         {"İmleç biçemi", "Özel saniye…", "Oturum açılışında başlat", "Çık"},
         {},
         {}},
        {{english, "LANGUAGE=zh_CN"}, {"光标样式", "自定义秒数…", "登录时启动", "退出"}, {}, {}},
        {{english, "LANGUAGE=zh_TW"}, {"游標樣式", "自訂秒數…", "登入時啟動", "離開"}, {}, {}},
        {{english, "LANGUAGE=ja"}, {"カーソルのスタイル", "秒数を指定…", "ログイン時に起動", "終了"}, {}, {}},
        {{english, "LANGUAGE=ko"}, {"커서 스타일", "초 직접 지정…", "로그인할 때 시작", "끝내기"}, {}, {}},
        {{english, "LANGUAGE=ar"},
         {"نمط المؤشر", "عدد ثوانٍ مخصص…", "شغّل عند الولوج", "أنهِ"},
         "عدد ثوانٍ مخصص…",
         "مؤقِّت العودة التلقائية"},
        {{english, "LANGUAGE=he"},
         {"סגנון סמן", "מספר שניות מותאם…", "הפעלה עם הכניסה למערכת", "יציאה"},
         {},
         {}},
        // The C locale: the source texts, LANGUAGE passed over as gettext does.
        {{"LANG=C.UTF-8", "LANGUAGE=de"},
         {"Cursor style", "Primary layout: Not set", "Auto-return: Off", "300 seconds", "Custom seconds...",
          "Check for Updates...", "Launch at Login", "Quit"},
         {},
         {}},
    };
    auto trayHost = ServiceStandIn::start("tray-watcher", {"introspectable"}, *bus, home);
    ASSERT_TRUE(trayHost);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.back());
        environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address(), "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="};
        environment.insert(environment.end(), c.locale.begin(), c.locale.end());
        const std::size_t callsBefore = trayHost->calls().size();
        auto program = launchUntilBadged();
        const auto item = trayItem(*trayHost, callsBefore);
        EXPECT_TRUE(item) << "no tray item registered; program output:\n" << program->output();
        const auto entries =
            item ? menuEntries(*item, c.expected.back()) : std::vector<std::pair<int, std::string>>();
        auto at = entries.begin();
        for (const auto& label : c.expected) {
            at = std::find_if(at, entries.end(), [&](const auto& e) { return e.second == label; });
            EXPECT_NE(at, entries.end())
                << "\"" << label << "\" not in the menu, or out of order: " << joined(entries);
            if (at == entries.end())
                break;
        }
        const auto custom = std::find_if(entries.begin(), entries.end(),
                                         [&](const auto& e) { return e.second == c.customEntry; });
        if (!c.dialogTitle.empty() && custom != entries.end())
            openAndCloseDialog(*item, custom->first, c.dialogTitle);
        EXPECT_TRUE(program->signal(SIGTERM));
        EXPECT_TRUE(program->waitForExit(kExitTimeout)) << program->output();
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
