// The Qt application shell on Qt's offscreen platform: timers, the spin, descriptors, POSIX
// signals into an orderly termination that runs the will-terminate hook once, a modal dialog
// that keeps timers running and closes on termination, and menus rendered into Qt widgets.

#include "platform/qt/qt_alert.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_status_item.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

namespace vd::test {
namespace {

using qt::QtApplication;

// Serves the loop in short turns until `done` holds; false when a generous bound passes first
// (the bound only keeps a broken test from hanging).
bool spinUntil(QtApplication& shell, const std::function<bool()>& done, double boundSeconds = 10) {
    // The deadline is read from the shell's own clock, and done() is checked before it, so a
    // condition that already holds returns true even when the bound is zero.
    const double deadline = shell.now() + boundSeconds;
    while (!done()) {
        if (shell.now() > deadline)
            return false;
        // Short turns let done() be checked again soon after a callback changes what it tests,
        // instead of waiting through one long run.
        shell.runFor(0.01);
    }
    return true;
}

// Counts each delegate callback and then calls an optional hook, so a test can assert how often
// launch and termination happened and can also act from inside them. An empty hook is skipped.
class RecordingDelegate final : public ApplicationDelegate {
  public:
    void applicationDidFinishLaunching() override {
        ++launches;
        if (onLaunch)
            onLaunch();
    }
    void applicationWillTerminate() override {
        ++terminations;
        if (onTerminate)
            onTerminate();
    }

    // Tests expect exact counts of one, which shows each callback ran a single time.
    int launches = 0;
    int terminations = 0;
    std::function<void()> onLaunch;
    std::function<void()> onTerminate;
};

TEST(QtShell, MakesAWidgetApplication) {
    QtApplication shell;
    // hasWidgets is static, and it is checked while a shell exists: building a QtApplication must
    // give a widget-capable application.
    EXPECT_TRUE(QtApplication::hasWidgets());
}

TEST(QtShell, OneShotTasksRunOnceInDueOrderAndCancelledOnesNever) {
    QtApplication shell;
    std::vector<std::string> ran;
    // "late" is scheduled before "early" so that the order checked below follows the delays, not
    // the order of the calls.
    shell.scheduleOnce(0.03, [&] { ran.push_back("late"); });
    shell.scheduleOnce(0.01, [&] { ran.push_back("early"); });
    const auto cancelled = shell.scheduleOnce(0.02, [&] { ran.push_back("cancelled"); });
    // A posted task has no delay, so it is expected before both timed tasks.
    shell.post([&] { ran.push_back("posted"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the loop turns";
    shell.cancel(cancelled);
    shell.cancel(cancelled); // twice, and unknown ids, are ignored
    // 987654 is an id that was never handed out; cancelling it must do nothing.
    shell.cancel(987654);

    // The cancelled 0.02 task would have fallen between "early" and "late", so the order check
    // also shows it never ran.
    ASSERT_TRUE(spinUntil(shell, [&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "early", "late"}));
    // Zero pending shows that one-shot tasks leave the queue after they run and that the cancelled
    // one was removed.
    EXPECT_EQ(shell.pendingCount(), 0u);
}

TEST(QtShell, RepeatingTimerFiresUntilItCancelsItself) {
    QtApplication shell;
    int fired = 0;
    Scheduler::TaskId timer = 0;
    // timer is assigned before the first fire can happen, because nothing runs until the loop
    // turns. The lambda captures timer by reference, so it sees the id.
    timer = shell.scheduleRepeating(0.005, [&] {
        if (++fired == 3)
            shell.cancel(timer);
    });
    ASSERT_TRUE(spinUntil(shell, [&] { return fired >= 3; }));
    // Fifty milliseconds is ten more periods of 5 ms; if the self-cancel had not taken effect,
    // fired would go past 3.
    shell.runFor(0.05);
    EXPECT_EQ(fired, 3);
    // A task cancelled from inside its own callback also leaves the pending set.
    EXPECT_EQ(shell.pendingCount(), 0u);
}

TEST(QtShell, ATaskNeverRunsBeforeItsDelay) {
    QtApplication shell;
    const double start = shell.now();
    double ranAt = -1;
    // A delay that is neither a whole millisecond nor a multiple of the 10 ms turns makes any
    // early firing show in the check below.
    shell.scheduleOnce(0.0305, [&] { ranAt = shell.now(); });
    ASSERT_TRUE(spinUntil(shell, [&] { return ranAt >= 0; }));
    EXPECT_GE(ranAt - start, 0.0305);
    EXPECT_GE(shell.now(), ranAt) << "the clock never goes back";
}

TEST(QtShell, WatchedDescriptorsCallBackUntilTheWatchGoes) {
    QtApplication shell;
    int fds[2];
    // The non-blocking read end lets the callback drain until read fails instead of blocking.
    // O_CLOEXEC keeps the descriptors out of any exec'd program.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    int readable = 0;
    // The returned handle owns the watch; resetting it below ends the callbacks.
    auto watch = shell.watchReadable(fds[0], [&] {
        char buffer[16];
        // Draining every byte empties the pipe, so one write leads to one count.
        while (::read(fds[0], buffer, sizeof buffer) > 0) {
        }
        ++readable;
    });
    int waits = 0;
    // Counts each time the loop is about to wait.
    shell.setBeforeWaiting([&] { ++waits; });

    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    ASSERT_TRUE(spinUntil(shell, [&] { return readable == 1; }));
    EXPECT_GT(waits, 0) << "the hook runs before the loop waits";

    // Destroying the handle ends the watch, and an empty function clears the before-waiting hook.
    watch.reset();
    shell.setBeforeWaiting({});
    const int waitsAfter = waits;
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    shell.runFor(0.05);
    // The second byte stays unread in the pipe, yet readable stays 1, so the watch is gone and not
    // merely idle.
    EXPECT_EQ(readable, 1);
    EXPECT_EQ(waits, waitsAfter);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(QtShell, ASignalEndsTheRunThroughTheTerminationHookExactlyOnce) {
    // The delegate and spunTimers outlive the inner scope, so the counts are checked after the
    // shell is destroyed.
    RecordingDelegate delegate;
    int spunTimers = 0;
    {
        QtApplication shell;
        shell.setDelegate(&delegate);
        shell.setActivationPolicy(ActivationPolicy::Accessory);
        int signalsSeen = 0;
        // The signal arrives as a callback on the loop and ends the run through terminate; the
        // process is not killed by the signal's default action.
        shell.watchSignal(SIGTERM, [&] {
            ++signalsSeen;
            shell.terminate();
        });
        // onLaunch runs inside run() while launching; posting the raise makes the loop deliver the
        // signal after launching is over.
        delegate.onLaunch = [&] {
            EXPECT_EQ(delegate.terminations, 0);
            // Delivered by the loop, after launching is over.
            shell.post([] { ::raise(SIGTERM); });
        };
        // The second terminate must not run the hook again, since terminations stays 1. runFor
        // here still fires the 10 ms timer, which spunTimers counts.
        delegate.onTerminate = [&] {
            shell.terminate(); // asking again from inside the hook changes nothing
            // The spin before exit serves timers even though the application is quitting.
            shell.scheduleOnce(0.01, [&] { ++spunTimers; });
            shell.runFor(0.1);
        };

        // Launches, serves the loop, and returns after the will-terminate hook has run.
        shell.run(); // returns once terminated
        EXPECT_EQ(signalsSeen, 1);
        EXPECT_TRUE(shell.hasTerminated());
        // The policy set before run is still in place after it.
        EXPECT_EQ(shell.activationPolicy(), ActivationPolicy::Accessory);

        // Calling terminate and run again on a terminated shell leaves launches and terminations
        // at 1.
        shell.terminate();
        shell.run(); // a terminated application does not launch again
    }
    EXPECT_EQ(delegate.launches, 1);
    EXPECT_EQ(delegate.terminations, 1);
    EXPECT_EQ(spunTimers, 1);
}

TEST(QtShell, TerminatingWhileLaunchingSkipsTheLoop) {
    RecordingDelegate delegate;
    QtApplication shell;
    shell.setDelegate(&delegate);
    // run returns without looping once the launch hook terminates, yet the will-terminate hook
    // still runs once.
    delegate.onLaunch = [&] { shell.terminate(); };
    shell.run();
    EXPECT_EQ(delegate.launches, 1);
    EXPECT_EQ(delegate.terminations, 1);
}

TEST(QtShell, TimersAndSignalsAreServedWhileADialogIsOpenAndTerminationClosesIt) {
    RecordingDelegate delegate;
    QtApplication shell;
    qt::QtAlerts alerts;
    shell.setDelegate(&delegate);
    // The SIGHUP callback is the only path to termination in this test.
    shell.watchSignal(SIGHUP, [&] { shell.terminate(); });

    int ticksWhileOpen = 0;
    bool isOpen = false;
    std::optional<TextInputAlertResponse> response;
    delegate.onLaunch = [&] {
        // Ticks count only while the dialog is open, so the third counted tick shows the timer ran
        // during the dialog. The SIGHUP it raises must then close the dialog.
        shell.scheduleRepeating(0.01, [&] {
            if (!isOpen)
                return;
            if (++ticksWhileOpen == 3)
                ::raise(SIGHUP);
        });
        // Posted so the dialog opens after launching has finished; runTextInput returns only when
        // the dialog closes.
        shell.post([&] {
            TextInputAlert alert;
            alert.messageText = "Auto-return timer";
            alert.informativeText = "Enter delay in seconds.";
            alert.text = "30";
            alert.placeholder = "Seconds";
            alert.buttons = {"Save", "Cancel"};
            isOpen = true;
            response = alerts.runTextInput(alert);
            isOpen = false;
        });
    };
    shell.run();

    // At least 3, since the timer may tick again before the termination closes the dialog.
    EXPECT_GE(ticksWhileOpen, 3);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->button, std::nullopt) << "closed by the termination, not answered";
    EXPECT_EQ(response->text, "30");
    EXPECT_EQ(delegate.terminations, 1);
}

// Builds a plain menu entry; the key is left empty when it is not given.
MenuItemDescription entry(std::string title, std::string action, std::string key = {}) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.action = std::move(action);
    item.keyEquivalent = std::move(key);
    return item;
}

// Covers each property a round trip must keep: integer and string represented objects, an entry
// that is checked but disabled and has no action, separators at both levels, a titled submenu
// under a titled root, key equivalents, and an untitled top menu.
MenuDescription sampleMenu() {
    MenuItemDescription five = entry("5 seconds", "selectAutoReturnDelay:");
    five.representedObject = std::int64_t{5};
    five.isChecked = true;
    MenuItemDescription custom = entry("45 seconds", "");
    custom.isChecked = true;
    custom.isEnabled = false;
    MenuItemDescription layout = entry("Tom & Jerry [TJ]", "selectPrimaryInputSource:");
    layout.representedObject = std::string("xkb:tj");
    MenuItemDescription root = entry("Auto-return: 5 seconds", "");
    root.submenu =
        MenuDescription{"Auto-return timer", {five, custom, MenuItemDescription::separator(), layout}};
    MenuItemDescription login = entry("Launch at Login", "toggleLaunchAtLogin");
    login.isChecked = true;
    return MenuDescription{"",
                           {root, MenuItemDescription::separator(),
                            entry("Reapply for current language", "forceApply", "r"), login,
                            entry("Quit", "quitApp", "q")}};
}

TEST(QtMenus, ARenderedMenuShowsEveryPropertyOfItsDescription) {
    QtApplication shell;
    const MenuDescription menu = sampleMenu();
    // Rendered with an empty handler; readMenu rebuilds a description from the widgets, so
    // equality shows nothing was lost.
    const auto rendered = qt::renderMenu(menu, {});
    EXPECT_EQ(qt::readMenu(*rendered), menu);
}

TEST(QtMenus, AChosenEntryReachesTheHandlerAfterTheMenuHasClosed) {
    QtApplication shell;
    std::vector<std::string> reported;
    // The bar reports its problems as lines through this function.
    qt::QtStatusBar bar([&](const std::string& line) { reported.push_back(line); });
    auto item = bar.makeStatusItem();
    auto second = bar.makeStatusItem();
    // The offscreen platform has no tray: said once, and the items still work.
    EXPECT_EQ(reported.size(), 1u);

    // The missing tray was reported once for two status items.
    qt::QtMenuService menus;
    std::vector<MenuItemDescription> chosen;
    menus.setMenu(*item, sampleMenu(), [&](const MenuItemDescription& c) { chosen.push_back(c); });
    // shownMenu reads back what is attached to one item; the second item has none.
    EXPECT_EQ(qt::shownMenu(*item), sampleMenu());
    EXPECT_EQ(qt::shownMenu(*second), std::nullopt);

    // The path is a list of titles, from the top menu down into the submenu.
    ASSERT_TRUE(qt::clickShownMenuItem(*item, {"Auto-return: 5 seconds", "Tom & Jerry [TJ]"}));
    EXPECT_TRUE(chosen.empty()) << "queued, not run inside the menu's own event handling";
    // The choice is delivered on a later turn of the loop.
    ASSERT_TRUE(spinUntil(shell, [&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen[0].action, "selectPrimaryInputSource:");
    EXPECT_EQ(chosen[0].representedObject, RepresentedObject(std::string("xkb:tj")));

    // An entry that is not enabled cannot be clicked, and clicking it reports false.
    EXPECT_FALSE(qt::clickShownMenuItem(*item, {"Auto-return: 5 seconds", "45 seconds"})) << "disabled";
    EXPECT_FALSE(qt::clickShownMenuItem(*item, {"No such entry"}));

    // A new description replaces the menu, also from inside a handler.
    menus.setMenu(*item, MenuDescription{"", {entry("Quit", "quitApp", "q")}},
                  [&](const MenuItemDescription& c) {
                      chosen.push_back(c);
                      // Replacing the menu from inside its own handler must take effect, as the
                      // check of shownMenu below shows.
                      menus.setMenu(*item, sampleMenu(), {});
                  });
    ASSERT_TRUE(qt::clickShownMenuItem(*item, {"Quit"}));
    ASSERT_TRUE(spinUntil(shell, [&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen[1].action, "quitApp");
    EXPECT_EQ(qt::shownMenu(*item), sampleMenu());
}

// A menu given again changes the one shown: the same widgets where only texts, check marks and
// what the entries hand on changed (as on every switch), new ones only where the list grew.
TEST(QtMenus, AMenuGivenAgainChangesTheShownOneInPlace) {
    QtApplication shell;
    qt::QtStatusBar bar({});
    auto item = bar.makeStatusItem();
    qt::QtMenuService menus;
    std::vector<MenuItemDescription> chosen;
    const auto record = [&](const MenuItemDescription& c) { chosen.push_back(c); };
    menus.setMenu(*item, sampleMenu(), record);
    // The QMenu pointer is kept so its identity can be compared after the update.
    auto* shown = dynamic_cast<qt::QtStatusItem&>(*item).menu();
    ASSERT_TRUE(shown);
    // Collects the actions of the top menu and of one level of submenus, which is as deep as
    // sampleMenu goes, in their order.
    const auto widgetsOf = [](const QMenu& menu) {
        std::vector<const QObject*> widgets;
        for (const QAction* action : menu.actions()) {
            widgets.push_back(action);
            if (action->menu())
                for (const QAction* inner : action->menu()->actions())
                    widgets.push_back(inner);
        }
        return widgets;
    };
    const auto before = widgetsOf(*shown);

    MenuDescription renamed = sampleMenu();
    // A reference into renamed's own submenu, so the edits below change renamed.
    MenuDescription& timer = *renamed.items[0].submenu;
    renamed.items[0].title = "Auto-return: Off";
    timer.items[0].isChecked = false;
    timer.items[3].title = "Russian [Ру]";
    timer.items[3].representedObject = std::string("xkb:ru");
    renamed.items[3].isChecked = false;
    menus.setMenu(*item, renamed, record);
    EXPECT_EQ(dynamic_cast<qt::QtStatusItem&>(*item).menu(), shown);
    EXPECT_EQ(qt::shownMenu(*item), renamed);
    // The same action objects in the same order: only texts, check marks and represented objects
    // changed.
    EXPECT_EQ(widgetsOf(*shown), before);
    ASSERT_TRUE(qt::clickShownMenuItem(*item, {"Auto-return: Off", "Russian [Ру]"}));
    ASSERT_TRUE(spinUntil(shell, [&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen[0].representedObject, RepresentedObject(std::string("xkb:ru")));

    // Entries added, taken away, and of another kind at a place.
    for (int round = 0; round < 3; ++round) {
        MenuDescription changed = renamed;
        MenuDescription& list = *changed.items[0].submenu;
        if (round == 0)
            list.items.push_back(entry("German [DE]", "selectPrimaryInputSource:"));
        else if (round == 1)
            list.items.erase(list.items.begin() + 2, list.items.end());
        else
            changed.items[1] = entry("Cursor style", "");
        menus.setMenu(*item, changed, record);
        EXPECT_EQ(qt::shownMenu(*item), changed) << round;
    }
}

TEST(QtMenus, AChoiceQueuedBeforeTerminationIsNotDeliveredAfterIt) {
    QtApplication shell;
    qt::QtStatusBar bar({});
    auto item = bar.makeStatusItem();
    // The predicate is consulted before a queued choice is delivered; here it is false once the
    // shell has terminated.
    qt::QtMenuService menus([&] { return !shell.hasTerminated(); });
    int chosen = 0;
    menus.setMenu(*item, sampleMenu(), [&](const MenuItemDescription&) { ++chosen; });

    // The click only queues the choice, and terminate comes before any turn of the loop.
    ASSERT_TRUE(qt::clickShownMenuItem(*item, {"Reapply for current language"}));
    shell.terminate();
    // This 50 ms of turns would deliver the choice if the predicate did not hold it back.
    shell.runFor(0.05);
    EXPECT_EQ(chosen, 0);
}

TEST(QtStatusItems, TheTitleIsTheTooltipAndTheIconKeepsEveryPixelSize) {
    QtApplication shell;
    qt::QtStatusBar bar({});
    auto item = bar.makeStatusItem();
    EXPECT_TRUE(item->hasButton());
    item->setTitle("BPF [En]");
    EXPECT_EQ(item->title(), "BPF [En]");

    std::vector<Image> pictures;
    for (const int side : {16, 32, 64})
        pictures.push_back(*Image::transparent(side, side));
    // One call with three sizes counts as one icon change.
    item->setIcon(pictures);
    auto& trayItem = dynamic_cast<qt::QtStatusItem&>(*item);
    EXPECT_EQ(trayItem.iconPixelSizes(), (std::vector<int>{16, 32, 64}));
    EXPECT_EQ(trayItem.iconChanges(), 1);
}

} // namespace
} // namespace vd::test
