// The program on GNOME's Wayland session, against a stand-in for the GNOME Shell companion on a
// private session bus (tests/fixtures/gnome_shell_companion_standin.cpp): the badge set is sent
// for the theme's sprites and shown, a switch of the shell's source changes it, the auto-return
// selects through the companion, SIGTERM sends Detach, and the X server's cursors are never
// touched. Without the companion the program says once what to run and picks it up later.

#include "tests/e2e/program_session.h"

#include <QStringList>

namespace vd::test {
namespace {

// The companion stand-in, owning org.gnome.Shell on `bus`.
class CompanionStandIn {
  public:
    static std::unique_ptr<CompanionStandIn> start(SessionBus& bus, const std::filesystem::path& folder) {
        auto daemon = Daemon::start(
            VD_COMPANION_STANDIN, {"Adwaita", "24", "xkb:us|English (US)|en", "xkb:ru|Russian|ru"},
            {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}, folder / "companion-standin.txt");
        if (!daemon ||
            !eventually([&] { return bus.hasOwner("org.gnome.Shell") || !daemon->isRunning(); }, 10000) ||
            !bus.hasOwner("org.gnome.Shell")) {
            ADD_FAILURE() << "the companion stand-in did not start: " << (daemon ? daemon->output() : "");
            return nullptr;
        }
        return std::unique_ptr<CompanionStandIn>(new CompanionStandIn(std::move(daemon), bus.connection()));
    }

    bool switchTo(const std::string& id) {
        return control(QStringLiteral("SwitchTo"), {QString::fromStdString(id)});
    }

    std::vector<std::string> calls() {
        std::vector<std::string> out;
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/StandIn"),
                                           QStringLiteral("vd.test.StandIn"), QStringLiteral("Calls"));
        const QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            for (const QString& call : reply.arguments().front().toStringList())
                out.push_back(call.toStdString());
        return out;
    }

    // The last call starting with `prefix`, waited for while `until` does not hold for it.
    std::optional<std::string> waitForCall(const std::function<bool(const std::string&)>& matches,
                                           int timeoutMs = kSwitchTimeoutMs) {
        std::optional<std::string> found;
        eventually(
            [&] {
                for (const auto& call : calls())
                    if (matches(call))
                        found = call;
                return found.has_value();
            },
            timeoutMs);
        return found;
    }

    std::string text() {
        std::string all;
        for (const auto& call : calls())
            all += call + "\n";
        return all;
    }

  private:
    CompanionStandIn(std::unique_ptr<Daemon> daemon, QDBusConnection bus)
        : daemon_(std::move(daemon)), bus_(std::move(bus)) {}

    bool control(const QString& method, const QList<QVariant>& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/StandIn"),
                                           QStringLiteral("vd.test.StandIn"), method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    std::unique_ptr<Daemon> daemon_;
    QDBusConnection bus_;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

class GnomeWaylandProgramTest : public ProgramSessionTest {
  protected:
    void SetUp() override {
        ProgramSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!std::filesystem::exists("/usr/share/icons/Adwaita/cursors/left_ptr"))
            GTEST_SKIP()
                << "the Adwaita cursor theme is not installed (scripts/setup.sh installs adwaita-icon-theme)";
        environment.push_back("XDG_SESSION_TYPE=wayland");
        environment.push_back("XDG_CURRENT_DESKTOP=GNOME");
        // GNOME's settings from a private key file: the defaults (cursor theme Adwaita, size 24).
        environment.push_back("GSETTINGS_BACKEND=keyfile");
    }

    // The badge key shown last ("" for the plain pointer), waiting for one other than `other`.
    std::string waitForBadge(CompanionStandIn& companion, const std::string& other) {
        std::string shown;
        EXPECT_TRUE(eventually(
            [&] {
                for (const auto& call : companion.calls())
                    if (startsWith(call, "ShowBadge"))
                        shown = call.size() > 10 ? call.substr(10) : std::string();
                return !shown.empty() && shown != other;
            },
            kSwitchTimeoutMs))
            << "badge calls:\n"
            << companion.text();
        return shown;
    }

    static std::size_t countOf(const std::vector<std::string>& calls, const std::string& prefix) {
        return std::size_t(
            std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return startsWith(c, prefix); }));
    }
};

// The whole path: theme sprites decorated under the badge shown (the busy one and a sprite with a
// wrong key not), a switch in the shell changes the badge and tells the companion both sources'
// badges, the auto-return selects the primary through the companion, SIGTERM detaches. The X
// server's own cursors are never changed: exactly one badge, drawn by the shell.
TEST_F(GnomeWaylandProgramTest, CompanionGetsTheBadgeFollowsTheShellAndIsDetachedAtTheEnd) {
    auto companion = CompanionStandIn::start(*bus, home);
    ASSERT_TRUE(companion);
    writeSettings("xkb:us", 1);
    auto program = launch();
    ASSERT_TRUE(companion->waitForCall([](const std::string& c) { return c == "Attach"; }, kLaunchTimeoutMs))
        << program->output();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=xkb:us"}, 0, *program);
    const std::string english = waitForBadge(*companion, "");
    for (const auto& [name, isDecorated] : std::vector<std::pair<std::string, bool>>{
             {"left_ptr", true}, {"xterm", true}, {"hand2", true}, {"watch", false}}) {
        const auto call = companion->waitForCall([&](const std::string& c) {
            return startsWith(c, "SetDecoration " + name + " " + english + " ");
        });
        ASSERT_TRUE(call) << name << "\n" << companion->text();
        EXPECT_EQ(call->find(" 0x0") == std::string::npos, isDecorated) << *call;
        EXPECT_EQ(call->find("bad-pixels"), std::string::npos) << *call;
    }
    EXPECT_EQ(countOf(companion->calls(), "SetDecoration ?"), 0u)
        << "a sprite whose key is not its content's\n"
        << companion->text();
    EXPECT_TRUE(waitForLogLine({"ignored a SpriteSeen signal", "key that is not its content's"}, *program));
    EXPECT_TRUE(waitForLogLine({"Input sources from GNOME Shell"}, *program)) << program->output();

    ASSERT_TRUE(companion->switchTo("xkb:ru"));
    line = waitForApply("ru", {"trigger=input-source-notification", "newSource=xkb:ru"}, line, *program);
    const std::string russian = waitForBadge(*companion, english);
    EXPECT_TRUE(companion->waitForCall([&](const std::string& c) {
        return startsWith(c, "SetDecoration left_ptr " + russian + " ") &&
               c.find(" 0x0") == std::string::npos;
    }));
    EXPECT_TRUE(companion->waitForCall([&](const std::string& c) {
        return c == "SetSourceBadges xkb:ru=" + russian + ",xkb:us=" + english;
    })) << companion->text();

    // Past the delay without a key: back to the primary, through the shell.
    ASSERT_TRUE(waitForLogLine({"Primary layout auto-return fired target=xkb:us", "selected=true"}, *program))
        << program->output();
    EXPECT_TRUE(companion->waitForCall([](const std::string& c) { return c == "SelectInputSource xkb:us"; }));
    waitForApply("en", {"newSource=xkb:us"}, line, *program);
    EXPECT_EQ(waitForBadge(*companion, russian), english);

    EXPECT_TRUE(lookAfresh().samePicture(desktopBefore)) << "the X server's cursors were changed";
    stopWith(*program, SIGTERM, "SIGTERM");
    const auto calls = companion->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Detach") << companion->text();
    EXPECT_EQ(countOf(calls, "denied"), 0u) << companion->text();
}

// No companion at the start: said once in the log (with what to run), the program keeps running,
// and a companion that appears later is attached and shown the badge.
TEST_F(GnomeWaylandProgramTest, MissingCompanionIsSaidOnceAndPickedUpWhenItAppears) {
    auto program = launch();
    ASSERT_TRUE(waitForLogLine(
        {"GNOME Shell companion: not running", "gnome-extensions enable vavedozavedavi@vavedozavedavi.com"},
        *program))
        << program->output();
    auto companion = CompanionStandIn::start(*bus, home);
    ASSERT_TRUE(companion);
    ASSERT_TRUE(companion->waitForCall([](const std::string& c) { return c == "Attach"; }, kLaunchTimeoutMs))
        << program->output();
    waitForBadge(*companion, "");
    std::size_t said = 0;
    for (const auto& line : logLines())
        said += line.find("GNOME Shell companion: not running") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(lookAfresh().samePicture(desktopBefore)) << "the X server's cursors were changed";
    stopWith(*program, SIGTERM, "SIGTERM");
    EXPECT_EQ(companion->calls().back(), "Detach") << companion->text();
}

} // namespace
} // namespace vd::test
