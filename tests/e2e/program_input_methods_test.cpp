// The built program under the input-method frameworks, each on a private session bus of the
// test's own: Fcitx5 (keyboard-us, keyboard-ru and Hangul; switched with fcitx5-remote while an
// input context of the test's has the focus), followed by the poll, and the auto-return
// selecting the primary through Fcitx5; IBus (switched with the ibus command), followed from its
// signal; each framework's death and return.

#include "tests/e2e/program_session.h"

namespace vd::test {
namespace {

class ProgramInputMethodTest : public ProgramSessionTest {};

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
    ASSERT_TRUE(selectFcitx5("keyboard-us"));
    writeSettings("fcitx5:keyboard-us", 4);

    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"trigger=launch", "newSource=fcitx5:keyboard-us"}, 0, *program);
    CursorPicture shown = look();

    // Fcitx5 announces nothing: the poll sees each switch; the X keymap never changed.
    const auto switchAndSee = [&](const char* inputMethod, const std::string& code) {
        ASSERT_TRUE(selectFcitx5(inputMethod));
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
    ASSERT_TRUE(selectFcitx5("hangul"));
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
