// Desktop layout services that are not on the test machines, stood in for on a private session
// bus with the same names, interfaces and signatures: KDE Plasma's keyboard daemon, followed from
// its signals and selected through it; GNOME, whose sources come from its settings and whose
// groups are never locked behind its back. Replies of the wrong shape give the unknown language.

#include <QCoreApplication>

#include "platform/desktop/dbus_call.h"
#include "platform/desktop/fcitx5_input_sources.h"
#include "platform/desktop/kde_keyboard_layouts.h"
#include "tests/e2e/program_session.h"

#include <X11/XKBlib.h>

namespace vd::test {
namespace {

// The first language of a source; "<no source>" for none.
std::string languageOf(const InputSourceRef& source) {
    if (!source)
        return "<no source>";
    const auto value = source->property(InputSourceProperty::Languages);
    const auto* list = value ? value->asArray() : nullptr;
    return list && !list->empty() && list->front().asString() ? *list->front().asString() : "<none>";
}

std::string identifierOf(const InputSourceRef& source) {
    const auto value = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    return value && value->asString() ? *value->asString() : "<none>";
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Handles this process's Qt events (the service's signal receivers) until `condition` holds.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return eventually(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        timeoutMs);
}

class DesktopServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("vd-desktop-service-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::string problem;
        bus = SessionBus::start(folder, problem);
        if (!bus)
            GTEST_SKIP() << problem;
    }
    void TearDown() override {
        standIns.clear();
        bus.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    ServiceStandIn* startStandIn(const std::string& kind, const std::vector<std::string>& layouts = {}) {
        standIns.push_back(ServiceStandIn::start(kind, layouts, *bus, folder));
        return standIns.back().get();
    }

    std::filesystem::path folder;
    std::unique_ptr<SessionBus> bus;
    std::vector<std::unique_ptr<ServiceStandIn>> standIns;
};

// The packages of input-method frameworks let the bus start them on demand. The program's calls
// never do: a framework the user stopped stays stopped, even when a poll asks before the program
// has heard that it went.
TEST_F(DesktopServiceTest, CallsNeverStartAServiceTheBusCouldStart) {
    bus.reset();
    const auto data = folder / "data";
    const auto started = folder / "started";
    std::filesystem::create_directories(data / "dbus-1" / "services");
    std::ofstream(data / "dbus-1" / "services" / "vd.test.OnDemand.service")
        << "[D-BUS Service]\nName=vd.test.OnDemand\nExec=/usr/bin/touch " << started.string() << "\n";
    std::string problem;
    bus = SessionBus::start(folder, problem, {"XDG_DATA_HOME=" + data.string()});
    ASSERT_TRUE(bus) << problem;
    QDBusConnection connection = bus->connection();
    const auto ping = [&] {
        return QDBusMessage::createMethodCall(QStringLiteral("vd.test.OnDemand"), QStringLiteral("/"),
                                              QStringLiteral("vd.test.OnDemand"), QStringLiteral("Ping"));
    };

    EXPECT_FALSE(dbus::call(connection, QStringLiteral("vd.test.OnDemand"), QStringLiteral("/"),
                            QStringLiteral("vd.test.OnDemand"), QStringLiteral("Ping"), {}, 2000));
    // A started service is answered for only once the bus has seen it run and end.
    EXPECT_FALSE(std::filesystem::exists(started)) << "the program's call started the service";

    // The bus does start it for a call that lets it, so the check above means something.
    connection.call(ping(), QDBus::Block, 2000);
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(started); }, 5000));
}

// The daemon's list in both forms it is known in (the variant second, or only in the long
// name), each switch told by its signal, and selection through setLayout.
TEST_F(DesktopServiceTest, KdeLayoutsFollowTheDaemonsSignalAndAreSelectedThroughIt) {
    ServiceStandIn* kde =
        startStandIn("kde", {"us|us|English (US)", "ru||Russian", "de|nodeadkeys|German (no dead keys)",
                             "de|DE|German (dead tilde)", "cn||Chinese"});
    ASSERT_TRUE(kde);
    KdeKeyboardLayouts layouts(bus->connection());
    ASSERT_TRUE(layouts.isAvailable());
    // Nothing is waited for: the first answers come through the event loop.
    std::optional<std::vector<InputSourceRef>> list;
    ASSERT_TRUE(processEventsUntil([&] {
        list = layouts.createInputSourceList({}, false);
        return list && layouts.copyCurrentKeyboardInputSource();
    }));
    int switches = 0;
    layouts.setSelectionChangedObserver([&] { ++switches; });

    std::vector<std::string> listed;
    for (const auto& source : *list)
        listed.push_back(identifierOf(source) + " " + languageOf(source));
    EXPECT_EQ(listed, (std::vector<std::string>{"xkb:us en", "xkb:ru ru", "xkb:de(nodeadkeys) de",
                                                "xkb:de(deadtilde) de", "xkb:cn zh-Hans"}));
    EXPECT_EQ(identifierOf(layouts.copyCurrentKeyboardInputSource()), "xkb:us");

    ASSERT_TRUE(kde->switchTo(1));
    ASSERT_TRUE(processEventsUntil([&] { return switches == 1; }));
    EXPECT_EQ(identifierOf(layouts.copyCurrentKeyboardInputSource()), "xkb:ru");

    EXPECT_EQ(layouts.selectInputSource((*list)[2]), 0);
    ASSERT_TRUE(processEventsUntil([&] { return switches == 2; }));
    EXPECT_TRUE(contains(kde->calls(), "setLayout 2"));
    EXPECT_EQ(identifierOf(layouts.copyCurrentKeyboardInputSource()), "xkb:de(nodeadkeys)");
}

// Fcitx5's tray icon change is only a cue, whichever client sends it: a switch is told only
// when Fcitx5 itself then answers with another input method, and told once.
TEST_F(DesktopServiceTest, Fcitx5SwitchIsToldOnlyWhenATrayIconChangeFindsAnotherInputMethod) {
    ServiceStandIn* fcitx5 = startStandIn("fcitx5");
    ASSERT_TRUE(fcitx5);
    Fcitx5InputSources sources(bus->connection());
    ASSERT_TRUE(sources.isAvailable());
    // Everything first read (the current input method, the group) before switches are counted.
    ASSERT_TRUE(processEventsUntil([&] {
        return identifierOf(sources.copyCurrentKeyboardInputSource()) == "fcitx5:keyboard-us" &&
               sources.createInputSourceList({}, false);
    }));
    processEventsUntil([] { return false; }, 300);
    int switches = 0;
    sources.setSelectionChangedObserver([&] { ++switches; });
    // Sent from the test's own connection, as any client could.
    const auto iconChanged = [&] {
        return bus->connection().send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierItem"),
                                                                 QStringLiteral("org.kde.StatusNotifierItem"),
                                                                 QStringLiteral("NewIcon")));
    };
    ASSERT_TRUE(iconChanged());
    ASSERT_TRUE(fcitx5->setReply(QStringLiteral("CurrentInputMethod"), QStringLiteral("s:hangul")));
    ASSERT_TRUE(iconChanged());
    ASSERT_TRUE(processEventsUntil([&] { return switches == 1; }));
    EXPECT_FALSE(processEventsUntil([&] { return switches > 1; }, 1000)) << "one switch told twice";
    EXPECT_EQ(identifierOf(sources.copyCurrentKeyboardInputSource()), "fcitx5:hangul");
}

// What a service says, however wrong its shape, gives the unknown language or no source (the
// keyboard's own layouts then answer), never a crash or a stray language.
TEST_F(DesktopServiceTest, MalformedRepliesGiveTheUnknownLanguage) {
    ServiceStandIn* kde = startStandIn("kde");
    ServiceStandIn* fcitx5 = startStandIn("fcitx5");
    ASSERT_TRUE(kde && fcitx5);
    const QString goodList = QStringLiteral("a(sss):us||English (US);ru||Russian");
    const QString goodMethods =
        QStringLiteral("a(ssssssb):keyboard-us|English (US)||||en|0;hangul|Hangul||||ko|1");
    struct Case {
        const char* what;
        ServiceStandIn* standIn;
        std::vector<std::pair<QString, QString>> replies;
        std::string language;
    };
    const std::vector<Case> cases{
        {"KDE as it should be", kde, {{"getLayout", "u:1"}, {"getLayoutsList", goodList}}, "ru"},
        {"KDE index as a signed number", kde, {{"getLayout", "i:1"}, {"getLayoutsList", goodList}}, "ru"},
        {"KDE index as text", kde, {{"getLayout", "s:1"}, {"getLayoutsList", goodList}}, "unknown"},
        {"KDE index in a variant", kde, {{"getLayout", "v:u:1"}, {"getLayoutsList", goodList}}, "unknown"},
        {"KDE index past the list", kde, {{"getLayout", "u:7"}, {"getLayoutsList", goodList}}, "unknown"},
        {"KDE index missing", kde, {{"getLayout", "none:"}, {"getLayoutsList", goodList}}, "unknown"},
        {"KDE index refused", kde, {{"getLayout", "error:"}, {"getLayoutsList", goodList}}, "<no source>"},
        {"KDE list of pairs", kde, {{"getLayout", "u:0"}, {"getLayoutsList", "a(ss):us|x;ru|y"}}, "unknown"},
        {"KDE list as text", kde, {{"getLayout", "u:0"}, {"getLayoutsList", "s:us"}}, "unknown"},
        {"KDE empty names", kde, {{"getLayout", "u:0"}, {"getLayoutsList", "a(sss):||"}}, "unknown"},
        {"KDE unknown layout",
         kde,
         {{"getLayout", "u:0"}, {"getLayoutsList", "a(sss):zz|qq|Zzz"}},
         "unknown"},
        {"Fcitx5 as it should be",
         fcitx5,
         {{"CurrentInputMethod", "s:hangul"}, {"AvailableInputMethods", goodMethods}},
         "ko"},
        {"Fcitx5 current as a number",
         fcitx5,
         {{"CurrentInputMethod", "u:1"}, {"AvailableInputMethods", goodMethods}},
         "unknown"},
        {"Fcitx5 empty current",
         fcitx5,
         {{"CurrentInputMethod", "s:"}, {"AvailableInputMethods", goodMethods}},
         "unknown"},
        {"Fcitx5 unknown engine",
         fcitx5,
         {{"CurrentInputMethod", "s:no-such-engine"}, {"AvailableInputMethods", goodMethods}},
         "unknown"},
        {"Fcitx5 engines of another shape",
         fcitx5,
         {{"CurrentInputMethod", "s:no-such-engine"}, {"AvailableInputMethods", "a(ss):no-such-engine|ko"}},
         "unknown"},
        {"Fcitx5 empty language field",
         fcitx5,
         {{"CurrentInputMethod", "s:mystery"}, {"AvailableInputMethods", "a(ssssssb):mystery|Mystery|||||0"}},
         "unknown"},
    };
    for (const Case& c : cases) {
        for (const auto& [method, reply] : c.replies)
            ASSERT_TRUE(c.standIn->setReply(method, reply)) << c.what;
        // A service made afresh, so that nothing read for an earlier case answers.
        std::unique_ptr<InputSourceService> service;
        if (c.standIn == kde)
            service = std::make_unique<KdeKeyboardLayouts>(bus->connection());
        else
            service = std::make_unique<Fcitx5InputSources>(bus->connection());
        ASSERT_TRUE(service->isAvailable()) << c.what;
        // The answers come through the event loop; "no source" is what it gives before them too.
        if (c.language == "<no source>")
            processEventsUntil([] { return false; }, 500);
        EXPECT_TRUE(processEventsUntil(
            [&] { return languageOf(service->copyCurrentKeyboardInputSource()) == c.language; }, 5000))
            << c.what << ": " << languageOf(service->copyCurrentKeyboardInputSource());
        const auto list = service->createInputSourceList({}, false);
        for (const auto& source : list.value_or(std::vector<InputSourceRef>{}))
            EXPECT_FALSE(languageOf(source).empty()) << c.what;
    }
}

class DesktopLayoutProgramTest : public ProgramSessionTest {
  protected:
    int lockedGroup() {
        XkbStateRec state{};
        XkbGetState(onlooker->handle(), XkbUseCoreKbd, &state);
        return state.group;
    }
};

// KDE: the badge follows the daemon's layoutChanged (its list is not the X keymap's), and the
// auto-return selects the primary through setLayout, never by locking a group.
TEST_F(DesktopLayoutProgramTest, KdeSwitchesReachThePointerAndAutoReturnCallsSetLayout) {
    auto kde = ServiceStandIn::start("kde", {"us||English (US)", "ru||Russian", "de||German (no dead keys)"},
                                     *bus, home);
    ASSERT_TRUE(kde);
    writeSettings("xkb:us", 3);
    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=xkb:us"}, 0, *program);
    CursorPicture shown = look();
    for (const auto& [index, code, source] : std::vector<std::tuple<unsigned, std::string, std::string>>{
             {1, "ru", "xkb:ru"}, {2, "de", "xkb:de(nodeadkeys)"}}) {
        ASSERT_TRUE(kde->switchTo(index));
        line =
            waitForApply(code, {"trigger=input-source-notification", "newSource=" + source}, line, *program);
        CursorPicture last;
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) { return isBadged(p, plainArrow) && !p.samePicture(shown); },
            kSwitchTimeoutMs, &last))
            << source << " on screen: " << describe(last);
        shown = last;
    }
    ASSERT_TRUE(waitForLogLine({"Primary layout auto-return fired target=xkb:us", "selected=true"}, *program))
        << program->output();
    waitForApply("en", {"newSource=xkb:us"}, line, *program);
    EXPECT_TRUE(contains(kde->calls(), "setLayout 0"));
    EXPECT_EQ(lockedGroup(), 0);
    EXPECT_EQ(occurrences(program->output(), "Input sources from KDE"), 1u) << program->output();
    stopWith(*program, SIGTERM, "SIGTERM");
}

// GNOME (found by its shell's name on the bus): the user's sources from its settings, the
// desktop language's extra group ("de" here) left out of them, the badge following the group
// GNOME locks, and no group ever locked by the program, the primary not being selectable.
TEST_F(DesktopLayoutProgramTest, GnomeGroupsReachThePointerAndAreNeverLockedByTheProgram) {
    if (!XvfbServer::isInstalled("gsettings"))
        GTEST_SKIP() << "gsettings is not installed (scripts/setup.sh installs libglib2.0-bin)";
    const auto settings = programHome() / "config" / "glib-2.0" / "settings";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "keyfile") << "[org/gnome/desktop/input-sources]\n"
                                           "sources=[('xkb', 'us'), ('xkb', 'ru')]\n";
    environment.push_back("GSETTINGS_BACKEND=keyfile");
    auto gnome = ServiceStandIn::start("gnome", {}, *bus, home);
    ASSERT_TRUE(gnome);
    writeSettings("xkb:us", 1);
    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=xkb:us"}, 0, *program);
    const CursorPicture english = look();

    const CursorPicture russian = switchTo(1, english);
    line = waitForApply("ru", {"trigger=input-source-notification", "newSource=xkb:ru"}, line, *program);
    ASSERT_TRUE(
        waitForLogLine({"Primary layout auto-return skipped: saved source unavailable xkb:us"}, *program))
        << program->output();
    // Past the delay: still the group GNOME locked.
    ::poll(nullptr, 0, 1500);
    EXPECT_EQ(lockedGroup(), 1);
    EXPECT_EQ(occurrences(program->output(), "GNOME lets no other program switch"), 1u) << program->output();

    switchTo(2, russian);
    waitForApply("de", {"newSource=xkb:de"}, line, *program);
    stopWith(*program, SIGTERM, "SIGTERM");
}

} // namespace
} // namespace vd::test
