#pragma once
// The built program in a desktop session of the test's own: a private session bus beside the
// program's virtual display, commands and daemons run in the same session, and the program's
// applies and settings read and written as a user's would be.

#include "tests/e2e/input_method_session.h"
#include "tests/e2e/program_on_screen.h"

namespace vd::test {

class ProgramSessionTest : public ProgramOnScreenTest {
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

    // Fcitx5 with keyboard-us, keyboard-ru and Hangul; with `withTrayItem` its own user interface
    // too, which shows a tray item where a tray host is there, as on a desktop with a panel.
    std::unique_ptr<Daemon> startFcitx5(bool withTrayItem = false) {
        writeFcitx5Profile(programHome() / "config", {"keyboard-us", "keyboard-ru", "hangul"});
        auto daemon = Daemon::start(
            "fcitx5", {withTrayItem ? "--disable=kimpanel" : "--disable=classicui,notificationitem,kimpanel"},
            sessionEnvironment(), home / "fcitx5-output.txt");
        EXPECT_TRUE(daemon && eventually([&] { return bus->hasOwner("org.fcitx.Fcitx5"); }))
            << (daemon ? daemon->output() : "fcitx5 did not start");
        return daemon;
    }

    // Selects `inputMethod` in Fcitx5 as a user's switch would, until Fcitx5 itself reports it:
    // Fcitx5 takes its bus name before it has loaded its groups, and loading them puts every
    // input context back on the group's first input method, so a switch sent during a start
    // can be undone.
    bool selectFcitx5(const std::string& inputMethod) {
        std::string reported;
        const bool selected = eventually([&] {
            if (!command({"fcitx5-remote", "-s", inputMethod}))
                return false;
            reported = fcitx5CurrentInputMethod(bus->connection());
            return reported == inputMethod;
        });
        EXPECT_TRUE(selected) << "Fcitx5 reports \"" << reported << "\" after selecting " << inputMethod
                              << "; its output:\n"
                              << (framework ? framework->output() : std::string());
        return selected;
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

} // namespace vd::test
