/*
 * Runs X11InputSources against a virtual X server whose keyboard layouts are set with setxkbmap.
 * Each XKB group of the keymap appears as a keyboard input source named "xkb:" plus the layout,
 * with the variant in parentheses when there is one. Selecting a source locks its group, and
 * group, keymap and rules-name changes reach the selection observer. The fixture's display is the
 * connection under test. The user connection's driver acts as another client, locking groups and
 * changing root window properties. drain() handles everything already sent and then resets the
 * notification count, so each test counts only what happens after its setup.
 */
#include "platform/x11/x11_input_driver.h"
#include "platform/x11/x11_input_sources.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// After the test framework: Xlib's macros would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vd {
namespace {

using namespace std::string_view_literals;
using Strings = std::vector<std::string>;

std::string stringProperty(const InputSourceRef& source, InputSourceProperty key) {
    const auto value = source ? source->property(key) : std::nullopt;
    return value && value->asString() ? *value->asString() : std::string("<none>");
}

// Unlike stringProperty, this needs a non-null source; an item in the array that is not a string
// is shown as "<not a string>".
Strings languages(const InputSourceRef& source) {
    Strings out;
    const auto value = source->property(InputSourceProperty::Languages);
    if (value && value->asArray())
        for (const auto& item : *value->asArray())
            out.push_back(item.asString() ? *item.asString() : "<not a string>");
    return out;
}

// The filter used wherever a test wants only the keymap's own groups, as opposed to the installed
// layouts that are listed as disabled.
const InputSourceFilter kEnabledKeyboards{
    {InputSourceProperty::Category, plist::Value(kKeyboardInputSourceCategory)},
    {InputSourceProperty::IsSelectCapable, plist::Value(true)},
    {InputSourceProperty::IsEnabled, plist::Value(true)},
};

class X11InputSourcesTest : public test::XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        if (!test::XvfbServer::isInstalled("setxkbmap"))
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        display = X11Display::open(server().displayName());
        user = X11Display::open(server().displayName());
        ASSERT_TRUE(display && user);
        // The tests depend on XKB events, so a display without an XKB event type stops the test
        // here.
        ASSERT_TRUE(display->xkbEventType());
        driver = std::make_unique<X11InputDriver>(*user);
        // Each test starts from the first group; the server keeps its state between tests.
        ASSERT_TRUE(driver->lockKeyboardGroup(0));
        driver->sync();
        // Sources are created only after group 0 is locked and synced, so every test starts from
        // its first layout.
        sources = std::make_unique<X11InputSources>(*display);
        sources->setSelectionChangedObserver([this] { ++notifications; });
    }

    // The layout change is drained, so the notifications it causes do not count toward the test's
    // expectations.
    void useLayouts(const std::string& layouts, const std::string& variants = {}) {
        ASSERT_TRUE(server().setKeyboardLayouts(layouts, variants));
        drain();
    }

    // Handles whatever the connection has received by now: a round trip guarantees that every
    // event the server sent before it is in the queue.
    void drain() {
        driver->sync();
        // Reads the group from the server before dispatching, as the other tests do when they
        // drain.
        sources->readCurrentGroup();
        display->dispatch();
        // Resetting here means later checks count only notifications caused after the drain.
        notifications = 0;
    }

    // Identifiers in list order; the result is empty when no list can be made.
    Strings listedIdentifiers() {
        Strings out;
        const auto list = sources->createInputSourceList(kEnabledKeyboards, false);
        if (list)
            for (const auto& s : *list)
                out.push_back(stringProperty(s, InputSourceProperty::InputSourceID));
        return out;
    }

    std::unique_ptr<X11Display> display;
    std::unique_ptr<X11Display> user;
    std::unique_ptr<X11InputDriver> driver;
    std::unique_ptr<X11InputSources> sources;
    int notifications = 0;
};

TEST_F(X11InputSourcesTest, EachGroupIsAnEnabledKeyboardSource) {
    useLayouts("us,ru,de");
    const auto list = sources->createInputSourceList(kEnabledKeyboards, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    const Strings ids{"xkb:us", "xkb:ru", "xkb:de"};
    const Strings names{"English (US)", "Russian", "German"};
    const Strings codes{"en", "ru", "de"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& source = (*list)[i];
        EXPECT_EQ(stringProperty(source, InputSourceProperty::InputSourceID), ids[i]);
        EXPECT_EQ(stringProperty(source, InputSourceProperty::LocalizedName), names[i]);
        EXPECT_EQ(languages(source), Strings{codes[i]});
        EXPECT_EQ(stringProperty(source, InputSourceProperty::Category), kKeyboardInputSourceCategory);
    }
    // The current source is the first group because the fixture locked group 0.
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:us");
    // A filter on the identifier picks one.
    const auto one =
        sources->createInputSourceList({{InputSourceProperty::InputSourceID, plist::Value("xkb:ru")}}, false);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(stringProperty(one->front(), InputSourceProperty::LocalizedName), "Russian");
}

TEST_F(X11InputSourcesTest, IdentifiersAreTheSameOnEveryConnection) {
    useLayouts("us,ru,de");
    const Strings first = listedIdentifiers();
    auto other = X11Display::open(server().displayName());
    ASSERT_TRUE(other);
    X11InputSources again(*other);
    // A new connection, listing with an empty filter, gives the same identifiers, so they do not
    // depend on state kept by one connection.
    const auto list = again.createInputSourceList({}, false);
    ASSERT_TRUE(list);
    Strings second;
    for (const auto& s : *list)
        second.push_back(stringProperty(s, InputSourceProperty::InputSourceID));
    EXPECT_EQ(first, second);
}

TEST_F(X11InputSourcesTest, SelectingLocksTheGroupAndTheStateEventReachesTheObserver) {
    useLayouts("us,ru,de");
    const auto list = sources->createInputSourceList(kEnabledKeyboards, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);

    // A status of 0 is success; the switch only becomes visible after its state event is
    // dispatched.
    EXPECT_EQ(sources->selectInputSource((*list)[1]), 0);
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 0; }));
    EXPECT_EQ(sources->readCurrentGroup(), 1);
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:ru");

    // The counter is not reset between selections, so the second switch waits for a second
    // notification.
    EXPECT_EQ(sources->selectInputSource((*list)[2]), 0);
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 1; }));
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:de");
}

TEST_F(X11InputSourcesTest, AUserSwitchFromAnotherClientNotifiesTheObserver) {
    useLayouts("us,ru,de");
    // The lock comes from the user connection, standing in for a switch made by another client.
    ASSERT_TRUE(driver->lockKeyboardGroup(2));
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 0; }));
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:de");

    // Without an observer nothing is called; a new one takes over.
    sources->setSelectionChangedObserver({});
    ASSERT_TRUE(driver->lockKeyboardGroup(0));
    driver->sync();
    display->dispatch();
    EXPECT_EQ(sources->readCurrentGroup(), 0);
    int later = 0;
    sources->setSelectionChangedObserver([&] { ++later; });
    ASSERT_TRUE(driver->lockKeyboardGroup(1));
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return later > 0; }));
    // The count stays at 1: nothing was counted while the observer was cleared, and the new
    // observer does not feed the old counter.
    EXPECT_EQ(notifications, 1);
}

TEST_F(X11InputSourcesTest, ANewKeymapNotifiesAndRenamesTheSources) {
    useLayouts("us,ru,de");
    // No drain here, so the notification caused by the keymap change is still counted.
    ASSERT_TRUE(server().setKeyboardLayouts("de,ru"));
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 0; }));
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:de", "xkb:ru"}));
    // "de" is now group 0, and the group in force is still 0, so the current source follows the
    // new name.
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:de");
}

TEST_F(X11InputSourcesTest, OnlyAWaitingKeyboardEventMakesTheKeptStateBeAskedAgain) {
    useLayouts("us,ru,de");
    Display* dpy = display->handle();
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:us", "xkb:ru", "xkb:de"}));
    EXPECT_EQ(sources->readCurrentGroup(), 0);
    // Another kind of event waits undispatched (a root window property nobody here follows):
    // the kept keymap and group are given without asking the server.
    XChangeProperty(user->handle(), user->rootWindow(), XInternAtom(user->handle(), "VD_TEST_OTHER", False),
                    XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>("x"), 1);
    driver->sync();
    // Syncing the tested connection brings the property event into its queue without dispatching
    // it.
    XSync(dpy, False);
    ASSERT_TRUE(display->hasQueuedEvents());
    // NextRequest gives the number of the next request on this connection, so an unchanged value
    // after the calls means nothing was sent to the server.
    const unsigned long before = NextRequest(dpy);
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:us", "xkb:ru", "xkb:de"}));
    EXPECT_EQ(sources->readCurrentGroup(), 0);
    EXPECT_EQ(NextRequest(dpy), before);

    // A group lock waits undispatched: the server is asked, and says the new group.
    ASSERT_TRUE(driver->lockKeyboardGroup(2));
    driver->sync();
    XSync(dpy, False);
    EXPECT_EQ(sources->readCurrentGroup(), 2);
    // A waiting keyboard event makes the kept group be asked for again, so this time a request is
    // sent.
    EXPECT_NE(NextRequest(dpy), before);
}

TEST_F(X11InputSourcesTest, VariantsArePartOfTheIdentifier) {
    // The first layout has no variant, while the second has "nodeadkeys".
    useLayouts("us,de", ",nodeadkeys");
    const auto list = sources->createInputSourceList(kEnabledKeyboards, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(stringProperty((*list)[1], InputSourceProperty::InputSourceID), "xkb:de(nodeadkeys)");
    EXPECT_EQ(stringProperty((*list)[1], InputSourceProperty::LocalizedName), "German (no dead keys)");
    EXPECT_EQ(languages((*list)[1]), Strings{"de"});
    EXPECT_EQ(sources->selectInputSource((*list)[1]), 0);
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 0; }));
    EXPECT_EQ(stringProperty(sources->copyCurrentKeyboardInputSource(), InputSourceProperty::InputSourceID),
              "xkb:de(nodeadkeys)");
}

TEST_F(X11InputSourcesTest, WithoutRulesNamesGroupsGetNumberedIdentifiers) {
    useLayouts("us,ru,de");
    // With the rules names gone, identifiers fall back to group numbers counted from 1, although
    // groups are indexed from 0.
    ASSERT_TRUE(driver->deleteRootProperty("_XKB_RULES_NAMES"));
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:group1", "xkb:group2", "xkb:group3"}));
    const auto list = sources->createInputSourceList(kEnabledKeyboards, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    // Names from the groups' own names, languages from the registry entry of that name.
    EXPECT_EQ(stringProperty((*list)[1], InputSourceProperty::LocalizedName), "Russian");
    EXPECT_EQ(languages((*list)[1]), Strings{"ru"});
    EXPECT_EQ(sources->selectInputSource((*list)[2]), 0);
    // Selection still works on the numbered identifiers.
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return sources->readCurrentGroup() == 2; }));

    // Rules names that do not fit the keymap are not trusted.
    ASSERT_TRUE(driver->setRootStringProperty("_XKB_RULES_NAMES", "evdev\0pc105\0fr,it\0\0\0"sv));
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:group1", "xkb:group2", "xkb:group3"}));
    // The rules names coming back are a change of what the current source is called.
    ASSERT_TRUE(driver->setRootStringProperty("_XKB_RULES_NAMES", "evdev\0pc105\0us,ru,de\0\0\0"sv));
    // Reset here, so only the notification from the matching rules names is waited for.
    notifications = 0;
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return notifications > 0; }));
    EXPECT_EQ(listedIdentifiers(), (Strings{"xkb:us", "xkb:ru", "xkb:de"}));
}

TEST_F(X11InputSourcesTest, SelectionFollowsTheIdentifierIntoTheKeymapInForce) {
    useLayouts("us,ru,de");
    // This list is kept from the old keymap, to check that a selection finds its source by
    // identifier in the keymap now in force.
    const auto old = sources->createInputSourceList(kEnabledKeyboards, false);
    ASSERT_TRUE(old);
    ASSERT_EQ(old->size(), 3u);
    useLayouts("de,us");
    // "xkb:us" was group 0 and is now group 1; "xkb:ru" is gone.
    EXPECT_EQ(sources->selectInputSource((*old)[0]), 0);
    ASSERT_TRUE(test::dispatchUntil(*display, [&] { return sources->readCurrentGroup() == 1; }));
    EXPECT_EQ(sources->selectInputSource((*old)[1]), X11InputSources::kStatusUnknownSource);
    // A null source is answered with the same status as an unknown one.
    EXPECT_EQ(sources->selectInputSource(nullptr), X11InputSources::kStatusUnknownSource);
    // The failed selections leave the group where the first selection put it.
    EXPECT_EQ(sources->readCurrentGroup(), 1);
}

TEST_F(X11InputSourcesTest, InstalledLayoutsAreListedDisabledOnRequest) {
    useLayouts("us,ru");
    // Passing true also lists installed layouts that are not in the keymap, marked as not enabled.
    const auto all = sources->createInputSourceList({}, true);
    ASSERT_TRUE(all);
    int us = 0;
    bool hasDisabledFrench = false;
    for (const auto& s : *all) {
        const auto id = stringProperty(s, InputSourceProperty::InputSourceID);
        // "xkb:us" is both in the keymap and installed, yet it is listed once.
        us += id == "xkb:us";
        if (id == "xkb:fr") {
            hasDisabledFrench = s->property(InputSourceProperty::IsEnabled) == plist::Value(false);
            // A disabled installed layout cannot be selected, because it has no group in the
            // keymap.
            EXPECT_EQ(sources->selectInputSource(s), X11InputSources::kStatusUnknownSource);
        }
    }
    EXPECT_EQ(us, 1);
    EXPECT_TRUE(hasDisabledFrench);
    // The enabled filter still gives only the keymap's groups.
    const auto enabled = sources->createInputSourceList(kEnabledKeyboards, true);
    ASSERT_TRUE(enabled);
    EXPECT_EQ(enabled->size(), 2u);
}

} // namespace
} // namespace vd
