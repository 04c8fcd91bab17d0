// The built program on screen: the arrow carries the badge of each layout, each termination
// signal puts the own arrow back, a launch after a kill starts from the own cursors, and
// another client's I-beam and hand loaded by name are decorated.

#include "tests/e2e/program_on_screen.h"

namespace vd::test {
namespace {

// Without a session bus (none here, whatever the test's environment has): the keyboard's own
// layouts, said once.
TEST_F(ProgramOnScreenTest, TheArrowCarriesTheBadgeOfEachLayoutAndSigtermPutsTheOwnArrowBack) {
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=");
    auto program = launchUntilBadged();
    const CursorPicture atLaunch = look();
    const auto russian = switchTo(1, atLaunch);
    const auto german = switchTo(2, russian);
    const auto english = switchTo(0, german);
    EXPECT_FALSE(english.samePicture(russian));
    // Each layout has its own badge, the same every time.
    CursorPicture last;
    ASSERT_TRUE(user->lockKeyboardGroup(1));
    user->sync();
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return p.samePicture(russian); },
                              kSwitchTimeoutMs, &last))
        << "back on ru the screen shows " << describe(last);
    stopWith(*program, SIGTERM, "SIGTERM");
    for (const char* line : {"No D-Bus session bus", "Input sources from XKB"})
        EXPECT_EQ(occurrences(program->output(), line), 1u) << line << "\n" << program->output();
}

TEST_F(ProgramOnScreenTest, EachTerminationSignalPutsTheOwnArrowBack) {
    for (const auto& [signal, name] : std::vector<std::pair<int, const char*>>{
             {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}}) {
        lookAgain();
        auto program = launchUntilBadged();
        stopWith(*program, signal, name);
    }
}

TEST_F(ProgramOnScreenTest, AfterAKillTheNextLaunchStartsFromTheOwnCursorsNotTheStaleBadge) {
    auto program = launchUntilBadged();
    // The settled English badge, reached by a layout switch there and back.
    const auto russian = switchTo(1, look());
    const auto english = switchTo(0, russian);
    // Everything killed at once, the cursor guardian first.
    for (const pid_t child : program->children())
        ::kill(child, SIGKILL);
    ASSERT_TRUE(program->signal(SIGKILL));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));
    // Nothing put the arrow back: the X server keeps the badge.
    EXPECT_TRUE(lookAfresh().samePicture(english));

    lookAgain();
    auto next = launch();
    // Decorating the stale badge again would give another picture: the new run must settle on
    // exactly the English badge made from the own arrow.
    ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *next)) << next->output();
    const auto relaunched = look();
    EXPECT_NE(relaunched.serial, english.serial);
    EXPECT_TRUE(relaunched.samePicture(english))
        << "on screen: " << describe(relaunched) << ", expected " << describe(english);
    stopWith(*next, SIGTERM, "SIGTERM");
}

TEST_F(ProgramOnScreenTest, AnotherClientsIBeamAndHandLoadedByNameAreDecorated) {
    // Two windows of another client, with the cursors loaded by name as toolkits do.
    const auto windows = X11Display::open(server().displayName());
    ASSERT_TRUE(windows);
    Display* client = windows->handle();
    const auto openWindow = [&](int x, const char* cursorName) {
        const Window window = XCreateSimpleWindow(client, windows->rootWindow(), x, 0, 200, 200, 0, 0, 0);
        const Cursor cursor = XcursorLibraryLoadCursor(client, cursorName);
        Atom name = None;
        if (cursor != None)
            XFree(const_cast<char*>(XFixesGetCursorName(client, cursor, &name)));
        XDefineCursor(client, window, cursor);
        XMapWindow(client, window);
        XSync(client, False);
        return name != None;
    };
    const bool named = openWindow(0, "xterm") && openWindow(300, "hand2");
    if (!named)
        GTEST_SKIP() << "no cursor theme: cursors loaded by name are the core font's, which carry no name "
                        "that could be changed";
    const auto plainIBeam = ownCursor("xterm");
    const auto plainHand = ownCursor("hand2");

    auto program = launchUntilBadged();
    pointAt(100, 100);
    CursorPicture last;
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainIBeam); },
                              kSwitchTimeoutMs, &last))
        << "over the I-beam window: " << describe(last);
    pointAt(400, 100);
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return isBadged(p, plainHand); },
                              kSwitchTimeoutMs, &last))
        << "over the hand window: " << describe(last);

    pointAt(700, 500);
    stopWith(*program, SIGTERM, "SIGTERM");
    // The windows show their own cursors again.
    pointAt(100, 100);
    EXPECT_TRUE(lookAfresh().samePicture(plainIBeam));
    pointAt(400, 100);
    EXPECT_TRUE(lookAfresh().samePicture(plainHand));
}

} // namespace
} // namespace vd::test
