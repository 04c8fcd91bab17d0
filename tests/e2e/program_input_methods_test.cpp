// The built program under the input-method frameworks, each on a private session bus of the
// test's own: Fcitx5 (keyboard-us, keyboard-ru and Hangul; switched with fcitx5-remote while an
// input context of the test's has the focus), followed from its tray item's icon changes where a
// tray host is there and by the poll where none is, and the auto-return selecting the primary
// through Fcitx5; IBus (switched with the ibus command), followed from its signal; each
// framework's death and return.

#include "tests/e2e/program_session.h"

namespace vd::test {
namespace {

class ProgramInputMethodTest : public ProgramSessionTest {};

// One Fcitx5 session under a panel's tray host: each switch reaches the pointer from the tray
// icon's change, the auto-return selects the primary through Fcitx5, and when Fcitx5 dies the
// keyboard's layouts take over, until a Fcitx5 without a tray item is back, followed by the poll.
TEST_F(ProgramInputMethodTest, Fcitx5SwitchesReachThePointerAndAutoReturnSelectsThePrimaryThroughFcitx5) {
    for (const char* program : {"fcitx5", "fcitx5-remote"})
        if (!XvfbServer::isInstalled(program))
            GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs fcitx5)";
    auto trayHost = ServiceStandIn::start("tray-watcher", {}, *bus, home);
    ASSERT_TRUE(trayHost);
    framework = startFcitx5(true);
    ASSERT_TRUE(framework);
    ASSERT_TRUE(eventually([&] {
        const auto calls = trayHost->calls();
        return std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("RegisterStatusNotifierItem", 0) == 0;
        });
    })) << "Fcitx5 showed no tray item; its output:\n"
        << framework->output();
    ASSERT_TRUE(focusFcitx5InputContext(bus->connection()));
    ASSERT_TRUE(selectFcitx5("keyboard-us"));
    writeSettings("fcitx5:keyboard-us", 4);

    auto program = launchUntilBadged();
    std::size_t line = waitForApply("en", {"newSource=fcitx5:keyboard-us"}, 0, *program);
    CursorPicture shown = look();

    // The X keymap never changes. Each switch is told by the tray icon's change, unless the poll
    // read the new input method first: a few switches, at least one of them told.
    std::size_t toldByTheIcon = 0;
    const auto switchAndSee = [&](const char* inputMethod, const std::string& code) {
        ASSERT_TRUE(selectFcitx5(inputMethod));
        line = waitForApply(code, {std::string("newSource=fcitx5:") + inputMethod}, line, *program);
        ASSERT_GT(line, 0u);
        const std::string apply = logLines(line - 1).front();
        if (apply.find("trigger=input-source-notification") != std::string::npos)
            ++toldByTheIcon;
        else
            EXPECT_NE(apply.find("trigger=poll"), std::string::npos) << apply;
        CursorPicture last;
        EXPECT_TRUE(waitForScreen(
            [&](const CursorPicture& p) { return isBadged(p, plainArrow) && !p.samePicture(shown); },
            kSwitchTimeoutMs, &last))
            << inputMethod << " on screen: " << describe(last);
        shown = last;
    };
    for (int round = 0; round < 3 && toldByTheIcon == 0 && !HasFatalFailure(); ++round) {
        switchAndSee("keyboard-ru", "ru");
        switchAndSee("hangul", "ko");
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(toldByTheIcon, 0u) << "no switch was told by the tray icon's change";

    // Four seconds without typing: back to the primary, selected through Fcitx5.
    ASSERT_TRUE(waitForLogLine(
        {"Primary layout auto-return fired target=fcitx5:keyboard-us", "selected=true"}, *program))
        << program->output();
    line = waitForApply("en", {"newSource=fcitx5:keyboard-us"}, line, *program);
    EXPECT_EQ(fcitx5CurrentInputMethod(bus->connection()), "keyboard-us");

    // Fcitx5 dies: the keyboard's own layout within a poll, said once; Fcitx5 again once back,
    // now without a tray item.
    framework->stop(true);
    line = waitForApply("en", {"newSource=xkb:us"}, line, *program);
    // The next switch is seen against the pointer as it is now, not as the last switch left it
    // (the same badge as the switch to come).
    CursorPicture english;
    EXPECT_TRUE(waitForScreen(
        [&](const CursorPicture& p) { return isBadged(p, plainArrow) && !p.samePicture(shown); },
        kSwitchTimeoutMs, &english))
        << "en on screen: " << describe(english);
    shown = english;
    framework = startFcitx5(false);
    ASSERT_TRUE(framework);
    ASSERT_TRUE(focusFcitx5InputContext(bus->connection()));
    // The poll's own read finds the switch (and tells it, its answer coming through the loop).
    switchAndSee("hangul", "ko");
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
    std::size_t line = waitForApply("en", {"newSource=ibus:xkb:us::eng"}, 0, *program);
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
