// The built program under the input-method frameworks, each on a private session bus of the
// test's own: Fcitx5 (keyboard-us, keyboard-ru and Hangul; switched with fcitx5-remote while an
// input context of the test's has the focus), followed by the poll, and the auto-return
// selecting the primary through Fcitx5; IBus (switched with the ibus command), followed from its
// signal; each framework's death and return.

#include "tests/e2e/input_method_session.h"
#include "tests/e2e/program_on_screen.h"

namespace vd::test {
namespace {

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

class ProgramInputMethodTest : public ProgramOnScreenTest {
  protected:
    void SetUp() override {
        ProgramOnScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string problem;
        bus = SessionBus::start(home, problem);
        if (!bus)
            GTEST_SKIP() << problem;
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
        std::filesystem::create_directories(programHome() / "runtime");
        std::filesystem::permissions(programHome() / "runtime", std::filesystem::perms::owner_all);
    }

    void TearDown() override {
        framework.reset();
        bus.reset();
        ProgramOnScreenTest::TearDown();
    }

    // The daemons and commands share the program's display, bus, home and configuration folder.
    std::vector<std::string> sessionEnvironment() const {
        return {"DISPLAY=" + server().displayName(), "DBUS_SESSION_BUS_ADDRESS=" + bus->address(),
                "HOME=" + programHome().string(), "XDG_CONFIG_HOME=" + (programHome() / "config").string(),
                "XDG_RUNTIME_DIR=" + (programHome() / "runtime").string()};
    }

    // Runs a framework's command in the session; true when it succeeded.
    bool command(const std::vector<std::string>& words) const {
        std::vector<std::string> arguments = sessionEnvironment();
        arguments.insert(arguments.end(), words.begin(), words.end());
        return XvfbServer::run("env", arguments, 20000) == std::optional<int>(0);
    }

    std::unique_ptr<Daemon> startFcitx5() {
        writeFcitx5Profile(programHome() / "config", {"keyboard-us", "keyboard-ru", "hangul"});
        auto daemon = Daemon::start("fcitx5", {"--disable=classicui,notificationitem,kimpanel"},
                                    sessionEnvironment(), home / "fcitx5-output.txt");
        EXPECT_TRUE(daemon && eventually([&] { return bus->hasOwner("org.fcitx.Fcitx5"); }))
            << (daemon ? daemon->output() : "fcitx5 did not start");
        return daemon;
    }

    std::unique_ptr<Daemon> startIBus() {
        auto daemon = Daemon::start("ibus-daemon", {"--panel=disable", "--xim"}, sessionEnvironment(),
                                    home / "ibus-output.txt");
        EXPECT_TRUE(daemon && eventually([&] {
                        return command({"ibus", "engine", "xkb:us::eng"});
                    }))
            << (daemon ? daemon->output() : "ibus-daemon did not start");
        return daemon;
    }

    // Waits until the program's log has an apply of `code` with every one of `pieces`, from log
    // line `first` on; the number of the line after it.
    std::size_t waitForApply(const std::string& code, const std::vector<std::string>& pieces,
                             std::size_t first, ProgramProcess& program) {
        std::size_t found = 0;
        const bool seen = eventually([&] {
            const auto lines = logLines(first);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto& line = lines[i];
                if (line.find("Apply requested") == std::string::npos ||
                    line.find(" newCode=" + code + " ") == std::string::npos)
                    continue;
                if (std::all_of(pieces.begin(), pieces.end(),
                                [&](const std::string& p) { return line.find(p) != std::string::npos; })) {
                    found = first + i + 1;
                    return true;
                }
            }
            return !program.isRunning();
        });
        std::string applies;
        for (const auto& line : logLines(first))
            if (line.find("Apply requested") != std::string::npos ||
                line.find("State detected") != std::string::npos)
                applies += line.substr(0, 240) + "\n";
        EXPECT_TRUE(seen && found > 0)
            << "no apply of " << code << " after log line " << first << "; applies since:\n"
            << applies << "program output:\n"
            << program.output();
        return found;
    }

    void writeSettings(const std::string& primary, int delaySeconds) {
        const auto folder = programHome() / "config" / "VavedozaveDavi";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "defaults.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>\n"
               "<key>vavedozavedavi.primary_input_source_id</key><string>"
            << primary
            << "</string>\n<key>vavedozavedavi.primary_input_source_return_delay_seconds</key><integer>"
            << delaySeconds << "</integer>\n</dict></plist>\n";
    }

    std::unique_ptr<SessionBus> bus;
    std::unique_ptr<Daemon> framework;
};

// One Fcitx5 session: each switch reaches the pointer through the poll, the auto-return selects
// the primary through Fcitx5, and when Fcitx5 dies the keyboard's layouts take over, until
// Fcitx5 is back.
TEST_F(ProgramInputMethodTest, Fcitx5SwitchesReachThePointerAndAutoReturnSelectsThePrimaryThroughFcitx5) {
    for (const char* program : {"fcitx5", "fcitx5-remote"})
        if (!XvfbServer::isInstalled(program))
            GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs fcitx5)";
    framework = startFcitx5();
    ASSERT_TRUE(framework);
    ASSERT_TRUE(focusFcitx5InputContext(bus->connection()));
    ASSERT_TRUE(command({"fcitx5-remote", "-s", "keyboard-us"}));
    writeSettings("fcitx5:keyboard-us", 4);

    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=fcitx5:keyboard-us"}, 0, *program);
    CursorPicture shown = look();

    // Fcitx5 announces nothing: the poll sees each switch; the X keymap never changed.
    const auto switchAndSee = [&](const char* inputMethod, const std::string& code) {
        ASSERT_TRUE(command({"fcitx5-remote", "-s", inputMethod}));
        line = waitForApply(code, {"trigger=poll", std::string("newSource=fcitx5:") + inputMethod}, line,
                            *program);
        CursorPicture last;
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) { return isBadged(p, plainArrow) && !p.samePicture(shown); },
            kSwitchTimeoutMs, &last))
            << inputMethod << " on screen: " << describe(last);
        shown = last;
    };
    switchAndSee("keyboard-ru", "ru");
    switchAndSee("hangul", "ko");

    // Four seconds without typing: back to the primary, selected through Fcitx5.
    ASSERT_TRUE(waitForLogLine(
        {"Primary layout auto-return fired target=fcitx5:keyboard-us", "selected=true"}, *program))
        << program->output();
    line = waitForApply("en", {"newSource=fcitx5:keyboard-us"}, line, *program);
    EXPECT_EQ(fcitx5CurrentInputMethod(bus->connection()), "keyboard-us");

    // Fcitx5 dies: the keyboard's own layout within a poll, said once; Fcitx5 again once back.
    framework->stop(true);
    line = waitForApply("en", {"newSource=xkb:us"}, line, *program);
    framework = startFcitx5();
    ASSERT_TRUE(framework);
    ASSERT_TRUE(focusFcitx5InputContext(bus->connection()));
    ASSERT_TRUE(command({"fcitx5-remote", "-s", "hangul"}));
    line = waitForApply("ko", {"newSource=fcitx5:hangul"}, line, *program);
    // Each change of service said once.
    EXPECT_EQ(occurrences(program->output(), "Input sources from XKB"), 1u) << program->output();
    EXPECT_EQ(occurrences(program->output(), "Input sources from Fcitx5"), 2u) << program->output();
    stopWith(*program, SIGTERM, "SIGTERM");
}

// IBus tells of each switch: the pointer follows from the signal, not the poll; when IBus goes,
// the keyboard's layouts take over.
TEST_F(ProgramInputMethodTest, IBusEngineChangesReachThePointerFromTheSignal) {
    for (const char* program : {"ibus-daemon", "ibus"})
        if (!XvfbServer::isInstalled(program))
            GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs ibus)";
    framework = startIBus();
    ASSERT_TRUE(framework);

    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=ibus:xkb:us::eng"}, 0, *program);
    CursorPicture shown = look();
    for (const auto& [engine, code] : std::vector<std::pair<std::string, std::string>>{
             {"xkb:ru::rus", "ru"}, {"hangul", "ko"}, {"xkb:us::eng", "en"}}) {
        ASSERT_TRUE(command({"ibus", "engine", engine}));
        line = waitForApply(code, {"trigger=input-source-notification", "newSource=ibus:" + engine}, line,
                            *program);
        CursorPicture last;
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) { return isBadged(p, plainArrow) && !p.samePicture(shown); },
            kSwitchTimeoutMs, &last))
            << engine << " on screen: " << describe(last);
        shown = last;
    }

    // IBus dies: the keyboard's layouts within a poll, said once; IBus again once back.
    framework->stop(true);
    line = waitForApply("en", {"newSource=xkb:"}, line, *program);
    EXPECT_EQ(occurrences(program->output(), "Input sources from XKB"), 1u) << program->output();
    framework = startIBus();
    ASSERT_TRUE(framework);
    ASSERT_TRUE(command({"ibus", "engine", "xkb:ru::rus"}));
    waitForApply("ru", {"newSource=ibus:xkb:ru::rus"}, line, *program);
    EXPECT_EQ(occurrences(program->output(), "Input sources from IBus"), 2u) << program->output();
    stopWith(*program, SIGTERM, "SIGTERM");
}

} // namespace
} // namespace vd::test
