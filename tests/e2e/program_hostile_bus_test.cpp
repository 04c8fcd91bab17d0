// The built program against hostile services on its session bus, one private bus and virtual
// display for the whole table, the cases in turn beside a normal run: a flood of the signals it
// listens to, a service that answers late or never, names of 10 MB, lists of 20,000. In each the
// tray menu (docked in trayer) opens within a bound measured beside the normal run, resident
// memory stays near the normal run's, and SIGTERM ends the program within a second of the
// normal run's exit with the desktop's cursor back. Losing the bus leaves it on the keyboard's
// layouts, and losing the X server ends it, a flood running.

#include "tests/e2e/program_session.h"
#include "tests/e2e/tray_menu_driver.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vd::test {
namespace {

struct Figures {
    double menuMs = 0;
    double residentMb = 0;
    double exitMs = 0;
};

// With VD_HOSTILE_FIGURES naming a file, each run's figures are added to it as a line of
// tab-separated fields (case, menu ms, resident MB, exit ms): bench/hostile_inputs_bench.sh
// prints them as a table.
void record(const std::string& name, const Figures& f) {
    const char* path = std::getenv("VD_HOSTILE_FIGURES");
    if (!path || !*path)
        return;
    std::ofstream(path, std::ios::app)
        << name << '\t' << f.menuMs << '\t' << f.residentMb << '\t' << f.exitMs << '\n';
}

std::string figuresText(const Figures& f) {
    return std::to_string(f.menuMs) + " ms to the menu, " + std::to_string(f.residentMb) + " MB resident, " +
           std::to_string(f.exitMs) + " ms from SIGTERM to exit";
}

struct HostileCase {
    const char* name;
    std::vector<std::string> options;                 // the stand-in's
    std::vector<std::pair<QString, QString>> replies; // set once it runs
    const char* logged;                               // a line the program logs, or null
};

class ProgramHostileBusTest : public ProgramSessionTest {
  protected:
    void SetUp() override {
        ProgramSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // AddressSanitizer holds freed memory back (256 MB by default) before reusing it: the
        // 10 MB replies a case reads and drops would fill that and count as resident memory
        // the program does not keep. A small hold keeps the memory bound about the program.
        if (const char* options = std::getenv("ASAN_OPTIONS"); options && *options)
            environment.push_back(std::string("ASAN_OPTIONS=") + options + ":quarantine_size_mb=16");
        if (!XvfbServer::isInstalled("trayer"))
            GTEST_SKIP() << "trayer is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(
            trayer.start("/usr/bin/trayer", server().displayName(), home / "trayer", {},
                         {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32"}));
    }

    // Waits until the program has said `piece` on its standard error (its lines about the host).
    static bool waitForOutput(const std::string& piece, ProgramProcess& program) {
        return eventually(
                   [&] { return program.output().find(piece) != std::string::npos || !program.isRunning(); },
                   kSwitchTimeoutMs) &&
               program.output().find(piece) != std::string::npos;
    }

    double residentMb(ProgramProcess& program) {
        const auto field = program.statusField("VmRSS");
        return field ? std::stod(*field) / 1024.0 : 0.0;
    }

    // One run of the program beside the stand-in as `c` sets it up.
    Figures run(const HostileCase& c) {
        Figures figures;
        auto standIn = ServiceStandIn::start("fcitx5", c.options, *bus, home);
        EXPECT_TRUE(standIn) << c.name;
        if (!standIn)
            return figures;
        for (const auto& [method, reply] : c.replies)
            EXPECT_TRUE(standIn->setReply(method, reply)) << c.name;
        const std::size_t first = logLines().size();
        auto program = launchUntilBadged(false);
        EXPECT_TRUE(waitForOutput("Input sources from", *program)) << c.name << "\n" << program->output();
        if (c.logged) {
            EXPECT_TRUE(waitForOutput(c.logged, *program)) << c.name << "\n" << program->output();
        }
        TrayMenuDriver menu(*onlooker, *user);
        double peak = 0;
        std::vector<double> opens;
        for (int i = 0; i < 3; ++i) {
            const auto opened = menu.openAndClose(kSwitchTimeoutMs);
            EXPECT_TRUE(opened) << c.name << ": the tray menu did not open\n" << program->output();
            if (opened)
                opens.push_back(*opened);
            peak = std::max(peak, residentMb(*program));
            ::poll(nullptr, 0, 300);
        }
        std::sort(opens.begin(), opens.end());
        figures.menuMs = opens.empty() ? 1e9 : opens[opens.size() / 2];
        figures.residentMb = std::max(peak, residentMb(*program));
        std::vector<std::string> lines = logLines(first);
        std::istringstream output(program->output());
        for (std::string line; std::getline(output, line);)
            lines.push_back(line);
        for (const auto& line : lines)
            EXPECT_LT(line.size(), 4096u) << c.name << ": a log line of " << line.size() << " bytes";
        const auto start = std::chrono::steady_clock::now();
        stopWith(*program, SIGTERM, c.name);
        figures.exitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return figures;
    }

    ProgramProcess trayer;
};

TEST_F(ProgramHostileBusTest, MenuMemoryAndTerminationHoldAgainstHostileServices) {
    const HostileCase normal{"normal", {}, {}, nullptr};
    const Figures reference = run(normal);
    ASSERT_FALSE(HasFailure()) << "the normal run failed";
    record(normal.name, reference);
    const std::vector<HostileCase> cases{
        {"flood of NewIcon and layoutChanged, 5,000 a second", {"--flood=5000"}, {}, nullptr},
        {"KDE's daemon flooding its own layoutChanged", {}, {}, nullptr},
        {"answers 10 s late", {"--delay-ms=10000"}, {}, "did not answer in time"},
        {"never answers", {"--silent"}, {}, "did not answer in time"},
        {"a 10 MB name", {}, {{"CurrentInputMethod", "big:10485760"}}, "replied past a bound"},
        {"20,000 input methods",
         {},
         {{"AvailableInputMethods", "a(ssssssb)*20000:"},
          {"InputMethodGroupInfo", "a(ss)*20000:"},
          {"CurrentInputMethod", "s:im-19999"}},
         "replied past a bound"},
    };
    for (const HostileCase& c : cases) {
        Figures figures;
        if (std::string(c.name).starts_with("KDE")) {
            auto kde =
                ServiceStandIn::start("kde", {"us||English (US)", "ru||Russian", "--flood=5000"}, *bus, home);
            ASSERT_TRUE(kde);
            const std::size_t first = logLines().size();
            auto program = launchUntilBadged(false);
            EXPECT_TRUE(waitForOutput("Input sources from KDE", *program)) << program->output();
            TrayMenuDriver menu(*onlooker, *user);
            std::vector<double> opens;
            for (int i = 0; i < 3; ++i) {
                const auto opened = menu.openAndClose(kSwitchTimeoutMs);
                EXPECT_TRUE(opened) << c.name;
                opens.push_back(opened.value_or(1e9));
                ::poll(nullptr, 0, 300);
            }
            std::sort(opens.begin(), opens.end());
            figures.menuMs = opens[opens.size() / 2];
            ::poll(nullptr, 0, 1000);
            figures.residentMb = residentMb(*program);
            EXPECT_LT(logLines(first).size(), 200u) << c.name << ": the log grows with the flood";
            const auto start = std::chrono::steady_clock::now();
            stopWith(*program, SIGTERM, c.name);
            figures.exitMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        } else {
            figures = run(c);
        }
        record(c.name, figures);
        // Generous bounds beside the normal run: the faults they catch took seconds (a menu that
        // never opened, or 1.5-2 s every time) and hundreds of megabytes. The menu's bound leaves
        // room for a sanitizer build sharing two cores with a flood (about 0.6 s seen there).
        EXPECT_LT(figures.menuMs, reference.menuMs * 3 + 1000)
            << c.name << ": " << figuresText(figures) << "; normal: " << figuresText(reference);
        EXPECT_LT(figures.residentMb, reference.residentMb * 1.5 + 20)
            << c.name << ": " << figuresText(figures) << "; normal: " << figuresText(reference);
        EXPECT_LT(figures.exitMs, reference.exitMs + 1000)
            << c.name << ": " << figuresText(figures) << "; normal: " << figuresText(reference);
    }
}

// The bus going away leaves the program on the keyboard's layouts at once; the X server going
// away ends it, a flood running.
TEST_F(ProgramHostileBusTest, LosingTheBusDegradesAndLosingTheDisplayEndsItDuringAFlood) {
    auto standIn = ServiceStandIn::start("fcitx5", {"--flood=5000"}, *bus, home);
    ASSERT_TRUE(standIn);
    auto program = launchUntilBadged(false);
    ASSERT_TRUE(waitForOutput("Input sources from Fcitx5", *program)) << program->output();
    standIn.reset();
    bus.reset();
    EXPECT_TRUE(waitForOutput("Input sources from XKB", *program)) << program->output();
    EXPECT_TRUE(program->isRunning());

    stopWith(*program, SIGTERM, "SIGTERM after the bus went");

    // A new bus and flood, on a display of its own that then goes.
    std::string problem;
    bus = SessionBus::start(home, problem);
    ASSERT_TRUE(bus) << problem;
    std::erase_if(environment,
                  [](const std::string& e) { return e.starts_with("DBUS_SESSION_BUS_ADDRESS="); });
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
    standIn = ServiceStandIn::start("fcitx5", {"--flood=5000"}, *bus, home);
    ASSERT_TRUE(standIn);
    auto display = XvfbServer::start(problem);
    ASSERT_TRUE(display) << problem;
    program = launch(display->displayName());
    ASSERT_TRUE(waitForOutput("Input sources from Fcitx5", *program)) << program->output();
    ::poll(nullptr, 0, 1000);
    display.reset();
    const auto status = program->waitForExit(std::chrono::milliseconds(10000));
    EXPECT_TRUE(status) << "still running 10 s after its X server went\n" << program->output();
}

} // namespace
} // namespace vd::test
