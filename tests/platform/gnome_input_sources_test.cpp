/*
 * Tests GnomeInputSources, which builds the user's sources from the printed GNOME settings list,
 * an input-method source and the keyboard's X11 groups. The text and desktop-name checks need no
 * display. The fixture tests run on Xvfb, where one connection locks groups as the user would and
 * a second is watched by X11InputSources. The settings come from an injected callback, counted in
 * reads, that runs on another thread. An answer is therefore taken only by a later call, so the
 * tests poll with eventually.
 */
#include "platform/desktop/gnome_input_sources.h"
#include "platform/x11/x11_input_driver.h"
#include "platform/x11/x11_input_sources.h"
#include "tests/e2e/input_method_session.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/xvfb.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>

#include <string>
#include <vector>

namespace vd {
namespace {

using Sources = std::vector<GnomeInputSource>;

TEST(GnomeInputSourcesText, ReadsTheSettingsToolsPrintedListAndNothingElse) {
    const struct {
        const char* text;
        std::optional<Sources> expected;
    } cases[] = {
        {"[('xkb', 'us'), ('xkb', 'de+nodeadkeys'), ('ibus', 'hangul')]\n",
         Sources{{"xkb", "us"}, {"xkb", "de+nodeadkeys"}, {"ibus", "hangul"}}},
        {"@a(ss) []\n", Sources{}},
        {"[]", Sources{}},
        {"[(\"ibus\", \"it's\"), ('xkb', 'a\\'b\\\\c')]", Sources{{"ibus", "it's"}, {"xkb", "a'b\\c"}}},
        {"[('ibus', 'm\\u00e9')]", Sources{{"ibus", "m\xc3\xa9"}}},
        {"", std::nullopt},
        {"No such schema \xe2\x80\x9corg.gnome.desktop.input-sources\xe2\x80\x9d", std::nullopt},
        {"[('xkb', 'us')", std::nullopt},
        {"[('xkb', 'us'),]", std::nullopt},
        {"[('xkb')]", std::nullopt},
        {"[('xkb', 'us', 'x')]", std::nullopt},
        {"[('xkb', 'us)]", std::nullopt},
        {"[('xkb', 'u\\qs')]", std::nullopt},
        {"[('xkb', 'u\\u0000')]", std::nullopt},
        {"[('xkb', 'us')] trailing", std::nullopt},
        {"[(1, 2)]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseGnomeInputSources(c.text), c.expected) << c.text;
}

// The value is a colon-separated list, and an entry that is exactly GNOME in any case qualifies.
// "GNOME-Flashback" and "X-GNOMEX" contain the word but are other entries.
TEST(GnomeInputSourcesText, GnomeIsFoundAmongTheCurrentDesktopsNames) {
    for (const char* yes : {"GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME", "gnome"})
        EXPECT_TRUE(isGnomeDesktop(yes)) << yes;
    for (const char* no : {"", "KDE", "XFCE", "GNOME-Flashback", "X-GNOMEX", ":"})
        EXPECT_FALSE(isGnomeDesktop(no)) << no;
}

// An IBus whose current engine the test sets.
class FakeInputMethods final : public InputSources {
  public:
    // An empty engine means no input method is running. Otherwise the source's identifier is the
    // engine string, as identifierOf shows in the tests.
    InputSourceRef copyCurrentKeyboardInputSource() override {
        if (engine.empty())
            return nullptr;
        return std::make_shared<X11InputSource>(KeyboardGroup{-1, engine, engine, {"ko"}}, true);
    }
    // This source offers no list and no selection, so only the current engine feeds
    // GnomeInputSources.
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter&,
                                                                     bool) override {
        return std::nullopt;
    }
    std::int32_t selectInputSource(const InputSourceRef&) override { return -1; }
    void setSelectionChangedObserver(std::function<void()>) override {}
    std::string selectionChangedNotificationName() const override { return "test"; }

    std::string engine;
};

std::string identifierOf(const InputSourceRef& source) {
    const auto value = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    return value && value->asString() ? *value->asString() : "<none>";
}

class GnomeInputSourcesTest : public test::XvfbTest {
  protected:
    // The keymap holds three groups: the user's us and ru, then an extra de. lock(0) runs before
    // keyboard exists, so it only sets the group and skips dispatching. The "vd-no-bus" connection
    // hears no settings-store signal, so here a keymap change is what makes the settings be read
    // again.
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        if (!test::XvfbServer::isInstalled("setxkbmap"))
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        // GNOME's keymap: the user's layouts, then the desktop language's (German here).
        ASSERT_TRUE(server().setKeyboardLayouts("us,ru,de"));
        display = X11Display::open(server().displayName());
        user = X11Display::open(server().displayName());
        ASSERT_TRUE(display && user);
        driver = std::make_unique<X11InputDriver>(*user);
        lock(0);
        keyboard = std::make_unique<X11InputSources>(*display);
        gnome = std::make_unique<GnomeInputSources>(
            *keyboard, &inputMethods, QDBusConnection(QStringLiteral("vd-no-bus")), true,
            [this]() -> std::optional<std::string> {
                ++reads;
                return settings;
            },
            [this](const std::string& line) { reports.push_back(line); });
    }

    // Locks a group as the user would, and lets the keyboard hear of it as the main loop
    // does.
    void lock(int group) {
        // sync flushes the request from the user's connection. The observed connection is then
        // dispatched until the keyboard reports the group.
        ASSERT_TRUE(driver->lockKeyboardGroup(group));
        driver->sync();
        if (keyboard) {
            ASSERT_TRUE(test::dispatchUntil(*display, [&] { return keyboard->readCurrentGroup() == group; }));
        }
    }

    // Lists the first two groups and one IBus engine. The keymap's third group, de, is not among
    // them.
    std::optional<std::string> settings = "[('xkb', 'us'), ('xkb', 'ru'), ('ibus', 'hangul')]";
    std::atomic<int> reads = 0; // counted on the settings tool's thread
    std::vector<std::string> reports;
    FakeInputMethods inputMethods;
    std::unique_ptr<X11Display> display;
    std::unique_ptr<X11Display> user;
    std::unique_ptr<X11InputDriver> driver;
    std::unique_ptr<X11InputSources> keyboard;
    std::unique_ptr<GnomeInputSources> gnome;
};

// isAvailable, asked twice, reports once. The list then holds only the user's three sources, none
// is select-capable, and selecting is refused without moving the locked group.
TEST_F(GnomeInputSourcesTest, TheUsersSourcesAreListedWithoutTheExtraGroupAndNoneIsSelectable) {
    EXPECT_TRUE(gnome->isAvailable());
    EXPECT_TRUE(gnome->isAvailable());
    EXPECT_EQ(reports.size(), 1u);

    // The settings tool runs on another thread: its answer is taken by a later ask.
    std::optional<std::vector<InputSourceRef>> all;
    std::vector<std::string> listed;
    EXPECT_TRUE(test::eventually([&] {
        all = gnome->createInputSourceList({}, false);
        listed.clear();
        for (const auto& source : all.value_or(std::vector<InputSourceRef>{}))
            listed.push_back(identifierOf(source));
        return listed == std::vector<std::string>{"xkb:us", "xkb:ru", "ibus:hangul"};
    })) << listed.size();
    ASSERT_TRUE(all);
    const auto selectable =
        gnome->createInputSourceList({{InputSourceProperty::IsSelectCapable, plist::Value(true)}}, false);
    ASSERT_TRUE(selectable);
    EXPECT_TRUE(selectable->empty());

    lock(1);
    EXPECT_EQ(gnome->selectInputSource((*all)[0]), GnomeInputSources::kStatusNotSupported);
    driver->sync();
    EXPECT_EQ(keyboard->readCurrentGroup(), 1);
}

// The current source is the locked group's, unless a user engine runs. An IBus engine naming a
// layout is ignored in favour of the group, and the extra group still gives xkb:de.
TEST_F(GnomeInputSourcesTest, TheCurrentSourceIsTheLockedGroupsOrTheUsersInputMethod) {
    const struct {
        int group;
        std::string engine;
        std::string expected;
    } cases[] = {
        {0, "", "xkb:us"},
        {1, "", "xkb:ru"},
        {2, "", "xkb:de"},                 // the extra group, none of the user's sources
        {0, "ibus:hangul", "ibus:hangul"}, // an input method of the user's runs
        {1, "ibus:xkb:us::eng", "xkb:ru"}, // IBus's stand-in engine while a layout is current
    };
    for (const auto& c : cases) {
        lock(c.group);
        inputMethods.engine = c.engine;
        EXPECT_TRUE(test::eventually([&] {
            return identifierOf(gnome->copyCurrentKeyboardInputSource()) == c.expected;
        })) << c.group
            << " " << c.engine;
    }
    EXPECT_EQ(reads, 1); // the settings are read again only for another keymap
    // A new keymap makes the settings be read a second time, and group 0 is now ru.
    ASSERT_TRUE(server().setKeyboardLayouts("ru,us,de"));
    lock(0);
    EXPECT_TRUE(test::eventually([&] {
        return identifierOf(gnome->copyCurrentKeyboardInputSource()) == "xkb:ru" && reads == 2;
    })) << reads;
    EXPECT_EQ(reads, 2);
}

// With more than four sources GNOME loads another keymap on a switch. Where its settings store
// is heard on the session bus, the list is read again after a write to the store, not for each
// keymap.
TEST_F(GnomeInputSourcesTest, WhereTheSettingsStoreIsHeardAKeymapLoadReadsNothing) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vd-gnome-bus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string problem;
    auto bus = test::SessionBus::start(folder, problem);
    if (!bus)
        GTEST_SKIP() << problem;
    GnomeInputSources heard(
        *keyboard, &inputMethods, bus->connection(), true,
        [this]() -> std::optional<std::string> {
            ++reads;
            return settings;
        },
        [](const std::string&) {});

    EXPECT_TRUE(test::eventually([&] {
        const auto all = heard.createInputSourceList({}, false);
        return identifierOf(heard.copyCurrentKeyboardInputSource()) == "xkb:us" && all && all->size() == 3;
    }));
    ASSERT_TRUE(server().setKeyboardLayouts("ru,de"));
    lock(0);
    EXPECT_EQ(identifierOf(heard.copyCurrentKeyboardInputSource()), "xkb:ru");
    EXPECT_EQ(reads, 1);

    settings = "[('xkb', 'ru'), ('xkb', 'us')]";
    bus->connection().send(QDBusMessage::createSignal(QStringLiteral("/ca/desrt/dconf/Writer/user"),
                                                      QStringLiteral("ca.desrt.dconf.Writer"),
                                                      QStringLiteral("Notify")));
    EXPECT_TRUE(test::eventually([&] {
        // Delivers the bus signal through the Qt event loop; without this the store write is never
        // heard.
        QCoreApplication::processEvents();
        const auto all = heard.createInputSourceList({}, false);
        return all && all->size() == 2;
    }));
    EXPECT_EQ(reads, 2);
    // The bus is stopped before its folder is removed.
    bus.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A failed read (nullopt) and an empty typed list both leave the keyboard's groups as the sources:
// the locked group gives xkb:ru, and the list has one entry per group. Each iteration sets another
// keymap, so each one causes a new read.
TEST_F(GnomeInputSourcesTest, UnreadableSettingsLeaveTheKeyboardsGroups) {
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>("@a(ss) []")}) {
        settings = text;
        ASSERT_TRUE(server().setKeyboardLayouts(text ? "us,ru" : "us,ru,de"));
        lock(1);
        const int readsBefore = reads;
        // The first poll waits until an ask has started a read. The second waits until a later ask
        // has taken its answer.
        EXPECT_TRUE(test::eventually([&] {
            gnome->copyCurrentKeyboardInputSource();
            return reads > readsBefore;
        }));
        // The answer in, taken by the next ask.
        EXPECT_TRUE(test::eventually([&] {
            const auto all = gnome->createInputSourceList({}, false);
            return identifierOf(gnome->copyCurrentKeyboardInputSource()) == "xkb:ru" && all &&
                   all->size() == (text ? 2u : 3u);
        }));
    }
}

} // namespace
} // namespace vd
