// Nothing left behind on any exit: the cursor guardian, a process of the program's own, puts the
// theme's cursors back the moment the program is gone without doing it itself (kill -9), and
// goes away without touching anything after an orderly end, also one asked for by a fault
// signal sent with kill.

#include "tests/e2e/program_on_screen.h"

#include <X11/Xcursor/Xcursor.h>
#include <sys/syscall.h>

#include <cstdlib>
#include <tuple>

namespace vd::test {
namespace {

constexpr const char* kGuardianLine = "cursor guardian: the program ended without putting the cursors back";

// Waits until process `pid` has ended (it is not the test's child: its descriptor tells).
bool waitUntilGone(pid_t pid, std::chrono::milliseconds timeout) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    ::close(fd);
    return ready == 1;
}

// A window of the client `windows` at `x` whose cursor is loaded by name, as toolkits load it;
// false when no theme names it (the core font's cursors carry no name).
bool openWindow(X11Display& windows, int x, const char* cursorName) {
    Display* client = windows.handle();
    const Window window = XCreateSimpleWindow(client, windows.rootWindow(), x, 0, 200, 200, 0, 0, 0);
    const Cursor cursor = XcursorLibraryLoadCursor(client, cursorName);
    Atom name = None;
    if (cursor != None)
        XFree(const_cast<char*>(XFixesGetCursorName(client, cursor, &name)));
    XDefineCursor(client, window, cursor);
    XMapWindow(client, window);
    XSync(client, False);
    return name != None;
}

// The one guardian of a running program.
pid_t guardianOf(const ProgramProcess& program) {
    const auto children = program.children();
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? 0 : children.front();
}

TEST_F(ProgramOnScreenTest, AfterKillNineTheGuardianPutsTheThemesCursorsBackWithinASecond) {
    const auto windows = X11Display::open(server().displayName());
    ASSERT_TRUE(windows);
    if (!openWindow(*windows, 0, "xterm"))
        GTEST_SKIP() << "no cursor theme: nothing is changed by name";
    const auto plainIBeam = ownCursor("xterm");
    auto program = launchUntilBadged();
    const auto russian = switchTo(1, look());
    CursorPicture last;
    pointAt(100, 100);
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainIBeam); },
                              kSwitchTimeoutMs, &last))
        << "over the I-beam window: " << describe(last);
    pointAt(700, 500);
    const pid_t guardian = guardianOf(*program);
    ASSERT_GT(guardian, 0);

    ASSERT_TRUE(program->signal(SIGKILL));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));
    const auto took = waitForDesktopsOwn(kSwitchTimeoutMs, &last);
    ASSERT_TRUE(took) << "the screen shows " << describe(last) << "\n" << program->output();
    EXPECT_LE(took->count(), 1000);
    EXPECT_FALSE(lookAfresh().samePicture(russian));
    // Said once, and gone; the I-beam window shows the theme's own, readable after the guardian.
    EXPECT_TRUE(waitUntilGone(guardian, kExitTimeout));
    pointAt(100, 100);
    EXPECT_TRUE(lookAfresh().samePicture(plainIBeam)) << describe(lookAfresh());
    EXPECT_EQ(occurrences(program->output(), kGuardianLine), 1u) << program->output();
}

// Windows of clients that started before the program show valid cursors after its quit, the
// theme's own, read by anyone: also when another such client ended while the program ran.
TEST_F(ProgramOnScreenTest, AfterTheQuitEveryWindowsCursorIsReadableAndTheThemesOwn) {
    const auto windows = X11Display::open(server().displayName());
    auto leaving = X11Display::open(server().displayName());
    ASSERT_TRUE(windows && leaving);
    if (!openWindow(*windows, 0, "xterm") || !openWindow(*windows, 300, "hand2") ||
        !openWindow(*leaving, 600, "xterm"))
        GTEST_SKIP() << "no cursor theme: nothing is changed by name";
    const auto plainIBeam = ownCursor("xterm");
    const auto plainHand = ownCursor("hand2");
    auto program = launchUntilBadged();
    CursorPicture last;
    pointAt(100, 100);
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainIBeam); },
                              kSwitchTimeoutMs, &last))
        << "over the I-beam window: " << describe(last);
    leaving.reset(); // a client ends while the program runs
    pointAt(700, 500);
    stopWith(*program, SIGTERM, "SIGTERM");
    for (const auto& [x, plain, name] : std::vector<std::tuple<int, CursorPicture, const char*>>{
             {100, plainIBeam, "I-beam"}, {400, plainHand, "hand"}}) {
        pointAt(x, 100);
        const auto seen = lookAfresh();
        EXPECT_TRUE(seen.samePicture(plain)) << name << ": " << describe(seen);
    }
}

// SIGSEGV and the other fault signals, sent by another process with kill, are an orderly end:
// logged, the own arrow put back by the program itself, status 0; the guardian then leaves
// without a word.
TEST_F(ProgramOnScreenTest, AFaultSignalSentWithKillEndsTheProgramInOrderAndTheGuardianWithIt) {
    // A program built with a sanitizer leaves faults to the sanitizer's own handler (which would
    // report this signal as a crash): that handler is turned off here, so that the program
    // watches the signals as a plain build does.
    for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        const std::string kept = options && *options ? std::string(options) + ":" : std::string();
        environment.push_back(std::string(name) + "=" + kept + "handle_segv=0:handle_abort=0");
    }
    for (const auto& [signal, name] :
         std::vector<std::pair<int, const char*>>{{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}}) {
        SCOPED_TRACE(name);
        lookAgain();
        auto program = launchUntilBadged();
        const pid_t guardian = guardianOf(*program);
        stopWith(*program, signal, name);
        const std::string received =
            "Received signal " + std::to_string(signal) + "; requesting graceful termination";
        const auto lines = logLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(received) != std::string::npos;
        }));
        EXPECT_TRUE(waitUntilGone(guardian, kExitTimeout));
        EXPECT_EQ(occurrences(program->output(), "cursor guardian"), 0u) << program->output();
    }
}

} // namespace
} // namespace vd::test
