// The status menu as the tray application describes it, and its commands chosen through the
// simulated menu service: the tree item by item, the submenus for the settings they show,
// style changes, the delay commands with the custom dialog, and the status item's icon.

#include "app/menu_model.h"
#include "app/tray_menu_icon.h"
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

namespace vd {

// Readable failures: one entry as its fields.
void PrintTo(const MenuItemDescription& item, std::ostream* out) {
    // gtest calls this to print a mismatched entry. A separator prints as "---". The represented
    // object is quoted when it is a string, printed bare when it is a number, and shown as "none"
    // otherwise. A submenu is shown only by its title and item count.
    if (item.isSeparator) {
        *out << "---";
        return;
    }
    *out << "{\"" << item.title << "\" action=" << item.action << " key=" << item.keyEquivalent
         << " checked=" << item.isChecked << " enabled=" << item.isEnabled << " object=";
    if (const auto* text = std::get_if<std::string>(&item.representedObject))
        *out << '"' << *text << '"';
    else if (const auto* number = std::get_if<std::int64_t>(&item.representedObject))
        *out << *number;
    else
        *out << "none";
    if (item.submenu)
        *out << " submenu=\"" << item.submenu->title << "\"(" << item.submenu->items.size() << ")";
    *out << '}';
}

// Prints each entry in order, each followed by a space, inside brackets after the menu title.
void PrintTo(const MenuDescription& menu, std::ostream* out) {
    *out << "menu \"" << menu.title << "\" [";
    for (const auto& item : menu.items) {
        PrintTo(item, out);
        *out << ' ';
    }
    *out << ']';
}

namespace test {
namespace {

using Level = AppLog::Level;

// The builders take and return an entry by value so they nest, as in checked(carrying(entry(title,
// action), id)). Action and key default to empty, and every other field keeps its
// default-constructed value.
MenuItemDescription entry(std::string title, std::string action = {}, std::string key = {}) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.action = std::move(action);
    item.keyEquivalent = std::move(key);
    return item;
}

MenuItemDescription checked(MenuItemDescription item, bool isChecked = true) {
    item.isChecked = isChecked;
    return item;
}

MenuItemDescription carrying(MenuItemDescription item, RepresentedObject object) {
    item.representedObject = std::move(object);
    return item;
}

MenuItemDescription disabled(MenuItemDescription item) {
    item.isEnabled = false;
    return item;
}

MenuItemDescription withSubmenu(MenuItemDescription item, MenuDescription submenu) {
    item.submenu = std::move(submenu);
    return item;
}

// Compared by value against the separators in the expected trees.
const MenuItemDescription kSeparator = MenuItemDescription::separator();

// A style entry carries the style's raw name as a string for onSelectStyle: and is checked only
// for the current style.
MenuItemDescription style(const char* title, const char* raw, bool isCurrent) {
    return checked(carrying(entry(title, "onSelectStyle:"), std::string(raw)), isCurrent);
}

// A layout entry carries the source id and is checked when that source is the saved primary.
MenuItemDescription layout(const char* title, const char* id, bool isPrimary) {
    return checked(carrying(entry(title, "selectPrimaryInputSource:"), std::string(id)), isPrimary);
}

// A preset carries its seconds as an integer; Off is the preset for 0.
MenuItemDescription preset(const char* title, std::int64_t seconds, bool isSaved) {
    return checked(carrying(entry(title, "selectAutoReturnDelay:"), seconds), isSaved);
}

// The four layouts of the fixture in menu order (sorted by name, ignoring case).
std::vector<MenuItemDescription> layouts(const std::string& primary) {
    // Ignoring case, "English (intl.)" sorts before "English (US)" because i comes before u. An
    // empty primary, or an id not in this list such as "xkb:fr", checks none of them.
    return {layout("English (intl.) [En]", "xkb:us-intl", primary == "xkb:us-intl"),
            layout("English (US) [En]", "xkb:us", primary == "xkb:us"),
            layout("German [DE]", "xkb:de", primary == "xkb:de"),
            layout("Russian [Ру]", "xkb:ru", primary == "xkb:ru")};
}

// Six presets. Exactly one is checked when the saved delay is 0, 5, 10, 30, 60 or 300, and none is
// checked for a value such as 45.
std::vector<MenuItemDescription> presets(std::int64_t saved) {
    return {preset("Off", 0, saved == 0),          preset("5 seconds", 5, saved == 5),
            preset("10 seconds", 10, saved == 10), preset("30 seconds", 30, saved == 30),
            preset("60 seconds", 60, saved == 60), preset("300 seconds", 300, saved == 300)};
}

class TrayMenuTest : public TrayAppTest {
  protected:
    // Returns the menu last given to the simulated menu service, so each call sees the latest
    // rebuild. When no menu was given, it records a failure and returns a static empty menu, so
    // the caller goes on without dereferencing an empty optional.
    const MenuDescription& shown() {
        const auto& menu = platform.menus().lastMenu();
        EXPECT_TRUE(menu.has_value());
        static const MenuDescription none;
        return menu ? *menu : none;
    }
    // at() throws rather than reading past the end of the root entries.
    const MenuItemDescription& root(std::size_t index) { return shown().items.at(index); }
    // A root entry without a submenu is a failure, named by the entry's title, and yields an empty
    // menu.
    const MenuDescription& submenu(std::size_t index) {
        static const MenuDescription none;
        const auto& item = root(index);
        EXPECT_TRUE(item.submenu.has_value()) << item.title;
        return item.submenu ? *item.submenu : none;
    }
    bool choose(const std::vector<std::string>& titles) { return platform.menus().choose(titles); }
    std::int64_t savedDelay() { return app->preferences().primaryInputSourceReturnDelaySeconds(); }
    sim::SimStatusItem& item() { return *platform.statusBar().items.at(0); }
    sim::SimAlerts& alerts() { return platform.alerts(); }
};

// After a fresh launch, Letter badge is the checked style, and the delay is Off. No primary is
// saved, so no clear entry appears and no layout is checked. The initializer leaves both submenus
// empty; they are filled below, with the primary one led by the current source, English (US).
TEST_F(TrayMenuTest, FreshInstallShowsTheWholeTreeItemByItem) {
    launch();
    MenuDescription expected;
    expected.items = {
        withSubmenu(entry("Cursor style"),
                    {"Cursor style",
                     {style("System cursor", "system", false), style("Letter badge", "letterBadge", true),
                      style("Color dot", "dotBadge", false), style("High contrast", "highContrast", false)}}),
        withSubmenu(entry("Primary layout: Not set"), {"Primary layout", {}}),
        withSubmenu(entry("Auto-return: Off"), {"Auto-return timer", {}}),
        kSeparator,
        entry("Reapply for current language", "forceApply", "r"),
        entry("Restore system cursors", "restoreSystemCursors", "s"),
        kSeparator,
        entry("Check for Updates...", "checkForUpdates:"),
        entry("Launch at Login", "toggleLaunchAtLogin"),
        kSeparator,
        entry("Quit", "quitApp", "q"),
    };
    auto& primary = expected.items[1].submenu->items;
    primary.push_back(entry("Use current: English (US) [En]", "setCurrentInputSourceAsPrimary"));
    primary.push_back(kSeparator);
    for (auto& l : layouts(""))
        primary.push_back(l);
    auto& delays = expected.items[2].submenu->items;
    delays = presets(0);
    delays.push_back(kSeparator);
    delays.push_back(entry("Custom seconds...", "showCustomAutoReturnDelayDialog"));

    const MenuDescription& menu = shown();
    // Sizes are compared first so the per-entry loop cannot index past the shown menu, and each
    // mismatch names its position.
    ASSERT_EQ(menu.items.size(), expected.items.size());
    for (std::size_t i = 0; i < expected.items.size(); ++i)
        EXPECT_EQ(menu.items[i], expected.items[i]) << "entry " << i << " " << expected.items[i].title;
    // The menu is the status item's, and the application keeps what it gave.
    EXPECT_EQ(platform.menus().menuOf(item()), menu);
    EXPECT_EQ(app->trayMenu(), menu);
}

// Three saved states. A present id names its layout in the root title. An id the system no longer
// lists shows "Unavailable" but still offers to clear it. No saved id shows "Not set" and no clear
// entry.
TEST_F(TrayMenuTest, PrimaryLayoutSubmenuFollowsTheSavedPrimary) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::string rootTitle;
        bool hasClear;
    };
    const std::vector<Case> cases{
        {"present", "xkb:ru", "Primary layout: Russian [Ру]", true},
        {"removed from the system", "xkb:fr", "Primary layout: Unavailable", true},
        {"not set", std::nullopt, "Primary layout: Not set", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saves the primary with a delay of 0; the not-set case removes the key instead.
        if (c.saved)
            setPrimary(*c.saved, 0);
        else
            platform.userDefaults().values.erase(CursorPreferences::kPrimaryInputSourceIDKey);
        launch();
        EXPECT_EQ(root(menu_model::kPrimaryLayoutRootIndex).title, c.rootTitle);
        std::vector<MenuItemDescription> expected{
            entry("Use current: English (US) [En]", "setCurrentInputSourceAsPrimary")};
        if (c.hasClear)
            expected.push_back(entry("Clear primary layout", "clearPrimaryInputSource"));
        expected.push_back(kSeparator);
        for (auto& l : layouts(c.saved.value_or("")))
            expected.push_back(l);
        EXPECT_EQ(submenu(menu_model::kPrimaryLayoutRootIndex).items, expected);
    }
}

// The primary layout submenu shows the sources as they are now, not as they were when the menu
// was last built: a layout added without a switch (a keymap replaced), then a switch to it.
TEST_F(TrayMenuTest, PrimaryLayoutSubmenuFollowsTheSourcesAsTheyAreNow) {
    launch();
    // Reads the shown menu afresh on each call, so it sees whatever menu the latest rebuild gave.
    const auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& item : submenu(menu_model::kPrimaryLayoutRootIndex).items)
            out.push_back(item.title);
        return out;
    };
    // A layout announced without a switch still appears in the list, while the "Use current" entry
    // keeps naming the unchanged current source.
    platform.inputSources().addKeyboardLayout("xkb:fr", "French", {"fr"});
    platform.inputSources().notify();
    auto shownTitles = titles();
    EXPECT_NE(std::find(shownTitles.begin(), shownTitles.end(), "French [FR]"), shownTitles.end());
    EXPECT_EQ(shownTitles.front(), "Use current: English (US) [En]");

    ASSERT_TRUE(platform.inputSources().switchTo("xkb:fr"));
    EXPECT_EQ(titles().front(), "Use current: French [FR]");
    // A poll that finds nothing changed gives the menu no new copy.
    const auto given = platform.menus().setCount;
    platform.scheduler().advance(1.0);
    EXPECT_EQ(platform.menus().setCount, given);

    // A desktop that lets no program switch to a source: it is not offered as the primary.
    platform.inputSources()
        .addKeyboardLayout("xkb:ja", "Japanese", {"ja"})
        ->properties[InputSourceProperty::IsSelectCapable] = plist::Value(false);
    ASSERT_TRUE(platform.inputSources().switchTo("xkb:ja"));
    shownTitles = titles();
    // rfind at position 0 can only match at the start. So this checks that the first entry does
    // not begin with "Use current:" once the current source cannot be selected.
    EXPECT_NE(shownTitles.front().rfind("Use current:", 0), 0u) << shownTitles.front();
    EXPECT_EQ(std::find(shownTitles.begin(), shownTitles.end(), "Japanese [JA]"), shownTitles.end());
}

// With the list failing and no current source, the submenu has neither a "Use current" entry nor a
// clear entry, only the separator and a disabled note.
TEST_F(TrayMenuTest, WithoutLayoutsOrCurrentSourceTheSubmenuSaysSo) {
    platform.inputSources().listFails = true;
    platform.inputSources().current = nullptr;
    launch();
    const std::vector<MenuItemDescription> expected{kSeparator,
                                                    disabled(entry("No selectable layouts found"))};
    EXPECT_EQ(submenu(menu_model::kPrimaryLayoutRootIndex).items, expected);
}

// A saved delay that matches no preset leaves every preset unchecked and adds its own disabled,
// checked entry after them, in the singular for 1. Delays that match a preset, here 30 and 0
// (Off), add nothing.
TEST_F(TrayMenuTest, SavedDelaysThatAreNoPresetShowAsADisabledCheckedEntry) {
    struct Case {
        std::int64_t saved;
        std::string rootTitle;
        std::optional<std::string> customTitle;
    };
    const std::vector<Case> cases{
        {1, "Auto-return: 1 second", "1 second"},
        {45, "Auto-return: 45 seconds", "45 seconds"},
        {30, "Auto-return: 30 seconds", std::nullopt},
        {0, "Auto-return: Off", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        setPrimary("xkb:us", c.saved);
        launch();
        EXPECT_EQ(root(menu_model::kAutoReturnRootIndex).title, c.rootTitle);
        std::vector<MenuItemDescription> expected = presets(c.saved);
        if (c.customTitle)
            expected.push_back(disabled(checked(entry(*c.customTitle))));
        expected.push_back(kSeparator);
        expected.push_back(entry("Custom seconds...", "showCustomAutoReturnDelayDialog"));
        EXPECT_EQ(submenu(menu_model::kAutoReturnRootIndex).items, expected);
    }
}

// Choosing a style stores it and invalidates the cape cache before the forced refresh. The style
// submenu is rebuilt with the new check, and the status icon is drawn once more although its title
// stays the same.
TEST_F(TrayMenuTest, ChoosingAStyleStoresItClearsTheCapesRebuildsTheSubmenuAndForcesARefresh) {
    launch();
    const std::size_t iconsBefore = item().icons.size();
    log.clear();

    ASSERT_TRUE(choose({"Cursor style", "Color dot"}));
    EXPECT_EQ(app->preferences().style(), CursorStyle::dotBadge);
    EXPECT_TRUE(log.contains(Level::Info, "Cape cache invalidated; next apply will rebuild all payloads"));
    EXPECT_TRUE(log.contains(Level::Info, "Style changed globally: style=dotBadge"));
    // The indexOf order proves the style was stored and logged before the refresh that applies it,
    // whose line shows force=true with nothing else changed.
    EXPECT_LT(
        indexOf("Style changed globally: style=dotBadge"),
        indexOf("Apply requested trigger=style-change force=true languageChanged=false sourceChanged=false "
                "prevCode=en newCode=en prevSource=xkb:us newSource=xkb:us applied=true"));
    EXPECT_TRUE(
        log.contains(Level::Info, "Applying cursor for language=en badge=En style=dotBadge marker=custom"));
    const std::vector<MenuItemDescription> styles{
        style("System cursor", "system", false), style("Letter badge", "letterBadge", false),
        style("Color dot", "dotBadge", true), style("High contrast", "highContrast", false)};
    EXPECT_EQ(submenu(menu_model::kStyleRootIndex).items, styles);
    // Same title, new style: the icon is drawn again.
    EXPECT_EQ(item().icons.size(), iconsBefore + 1);

    // The style already chosen still clears the capes and forces a refresh.
    log.clear();
    // Choosing the current style again is not skipped: the cache is cleared and the refresh forced
    // exactly once more.
    ASSERT_TRUE(choose({"Cursor style", "Color dot"}));
    EXPECT_EQ(count("Cape cache invalidated"), 1u);
    EXPECT_EQ(count("Apply requested trigger=style-change force=true"), 1u);
}

// Each case passes an object of the wrong kind, an unknown or wrongly capitalised style name, no
// object, or an unknown action. None may change a preference, give the menu service a new menu, or
// log a change.
TEST_F(TrayMenuTest, UnexpectedRepresentedObjectsAreIgnored) {
    setPrimary("xkb:de", 10);
    launch();
    const MenuDescription before = shown();
    const int menusGiven = platform.menus().setCount;
    log.clear();

    struct Case {
        const char* action;
        RepresentedObject object;
    };
    const std::vector<Case> cases{
        {"onSelectStyle:", std::int64_t{1}},
        {"onSelectStyle:", std::string("sparkles")},
        {"onSelectStyle:", std::string("DotBadge")},
        {"onSelectStyle:", std::monostate{}},
        {"selectAutoReturnDelay:", std::string("5")},
        {"selectAutoReturnDelay:", std::monostate{}},
        {"selectPrimaryInputSource:", std::int64_t{3}},
        {"selectPrimaryInputSource:", std::monostate{}},
        {"noSuchCommand", std::string("x")},
    };
    // handleMenuChoice is called directly, bypassing choose, because none of these entries exist
    // in the shown menu.
    for (const auto& c : cases)
        app->handleMenuChoice(carrying(entry("Anything", c.action), c.object));

    EXPECT_EQ(app->preferences().style(), CursorStyle::letterBadge);
    EXPECT_EQ(savedDelay(), 10);
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:de");
    EXPECT_EQ(platform.menus().setCount, menusGiven);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(count("Style changed"), 0u);
    EXPECT_EQ(count("Apply requested"), 0u);
}

// Choosing a preset stores it, retitles the root, and checks the preset at index 3, after Off, 5
// and 10. The primary submenu is rebuilt too, so its first entry follows the current source, now
// German. A return to English (US) is scheduled, naming both sources.
TEST_F(TrayMenuTest, APresetDelayIsStoredBothSubmenusAreRebuiltAndTheReturnIsScheduled) {
    setPrimary("xkb:us", 0);
    launch();
    // Makes the current source differ from the saved primary, so the scheduled return has a target
    // other than the current layout.
    switchQuietly("xkb:de");
    log.clear();

    ASSERT_TRUE(choose({"Auto-return: Off", "30 seconds"}));
    EXPECT_EQ(savedDelay(), 30);
    EXPECT_EQ(root(menu_model::kAutoReturnRootIndex).title, "Auto-return: 30 seconds");
    EXPECT_EQ(submenu(menu_model::kAutoReturnRootIndex).items[3], preset("30 seconds", 30, true));
    EXPECT_EQ(root(menu_model::kPrimaryLayoutRootIndex).title, "Primary layout: English (US) [En]");
    // The submenu was built afresh: the current layout is now German.
    EXPECT_EQ(submenu(menu_model::kPrimaryLayoutRootIndex).items[0].title, "Use current: German [DE]");
    ASSERT_EQ(count("Primary layout auto-return scheduled trigger=auto-return-delay-selection delay=30s"),
              1u);
    EXPECT_NE(
        linesStartingWith("Primary layout auto-return scheduled")[0].find("target=xkb:us current=xkb:de"),
        std::string::npos);
}

// The dialog shows the saved 45 as its starting text. The answer presses button 1, which is Cancel
// given the buttons {"Save", "Cancel"}, so the typed "12" is discarded.
TEST_F(TrayMenuTest, TheCustomDelayDialogAsksWithItsOwnTexts) {
    setPrimary("xkb:us", 45);
    launch();
    alerts().answers.push_back(sim::SimAlerts::pressed(1, "12"));
    ASSERT_TRUE(choose({"Auto-return: 45 seconds", "Custom seconds..."}));
    ASSERT_EQ(alerts().textInputAlerts.size(), 1u);
    const TextInputAlert& asked = alerts().textInputAlerts[0];
    EXPECT_EQ(asked.messageText, "Auto-return timer");
    EXPECT_EQ(asked.informativeText, "Enter delay in seconds. Use 0 to disable automatic return.");
    EXPECT_EQ(asked.style, AlertStyle::Informational);
    EXPECT_EQ(asked.text, "45");
    EXPECT_EQ(asked.placeholder, "Seconds");
    EXPECT_EQ(asked.fieldWidth, 220);
    EXPECT_EQ(asked.fieldHeight, 24);
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Save", "Cancel"}));
    // Cancel: nothing changes.
    EXPECT_EQ(savedDelay(), 45);
    EXPECT_EQ(alerts().beeps, 0);
}

// Input is trimmed of spaces, tabs and newlines and may carry one leading plus; -0 and leading
// zeros read as numbers. Values above 86400 are stored as 86400 with a note, even the largest
// 64-bit value. One past that value is refused as too large, and the smallest 64-bit value as
// negative. Signs alone or doubled, inner spaces, exponents and hex are refused.
TEST_F(TrayMenuTest, CustomDelayInputIsTrimmedAndAcceptedOnlyAsAWholeNumberOfZeroOrMore) {
    struct Case {
        std::string typed;
        std::optional<std::int64_t> stored; // nothing: rejected
        std::string trimmed;                // as the rejection line names it
        std::string message;                // in the message shown; empty: none shown
    };
    const std::vector<Case> cases{
        {" 15 ", 15, "", ""},
        {"+7", 7, "", ""},
        {"\t300\n", 300, "", ""},
        {"0", 0, "", ""},
        {"-0", 0, "", ""},
        {"007", 7, "", ""},
        {"86400", 86400, "", ""},
        {"100000", 86400, "", "capped at 86400 seconds"}, // stored clamped to a day, and said so
        {"9223372036854775807", 86400, "", "capped at 86400 seconds"},
        {"-3", std::nullopt, "-3", "cannot be negative"},
        {"1.5", std::nullopt, "1.5", "\u201C1.5\u201D is not a whole number of seconds"},
        {"abc", std::nullopt, "abc", "not a whole number"},
        {"", std::nullopt, "", "No delay was entered"},
        {"   ", std::nullopt, "", "No delay was entered"},
        {"+", std::nullopt, "+", "not a whole number"},
        {"+-1", std::nullopt, "+-1", "not a whole number"},
        {"++1", std::nullopt, "++1", "not a whole number"},
        {"1 5", std::nullopt, "1 5", "not a whole number"},
        {"1e3", std::nullopt, "1e3", "not a whole number"},
        {"0x10", std::nullopt, "0x10", "not a whole number"},
        {"9223372036854775808", std::nullopt, "9223372036854775808", "too large"},
        {"-9223372036854775808", std::nullopt, "-9223372036854775808", "cannot be negative"},
    };
    setPrimary("xkb:us", 60);
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // Each case restarts from a saved 60, so a value accepted in the case before does not
        // carry over into the checks for a refusal.
        setPrimary("xkb:us", 60);
        log.clear();
        const int beepsBefore = alerts().beeps;
        const std::size_t messagesBefore = alerts().messages.size();
        const int menusBefore = platform.menus().setCount;
        // The root title is read each time because choose finds entries by title, and an accepted
        // value changes it.
        const std::string titleBefore = root(menu_model::kAutoReturnRootIndex).title;
        // Button 0 is Save, so the typed text is submitted.
        alerts().answers.push_back(sim::SimAlerts::pressed(0, c.typed));
        ASSERT_TRUE(choose({titleBefore, "Custom seconds..."}));
        if (c.stored) {
            EXPECT_EQ(savedDelay(), *c.stored);
            EXPECT_EQ(alerts().beeps, beepsBefore);
            EXPECT_EQ(root(menu_model::kAutoReturnRootIndex).title,
                      menu_model::autoReturnRootTitle(*c.stored));
            EXPECT_EQ(count("Auto-return custom delay rejected"), 0u);
        } else {
            EXPECT_EQ(savedDelay(), 60);
            EXPECT_EQ(alerts().beeps, beepsBefore + 1);
            // The rejection line names the trimmed text, which is empty for whitespace-only input.
            EXPECT_TRUE(log.contains(Level::Warn, "Auto-return custom delay rejected: " + c.trimmed));
            EXPECT_EQ(platform.menus().setCount, menusBefore);
            EXPECT_EQ(root(menu_model::kAutoReturnRootIndex).title, titleBefore);
        }
        // The beep is not heard on most desktops: a refusal says why, and a cap says so.
        if (c.message.empty()) {
            EXPECT_EQ(alerts().messages.size(), messagesBefore);
        } else {
            ASSERT_EQ(alerts().messages.size(), messagesBefore + 1);
            const MessageAlert& shown = alerts().messages.back();
            EXPECT_EQ(shown.messageText, "Auto-return timer");
            EXPECT_NE(shown.informativeText.find(c.message), std::string::npos) << shown.informativeText;
            // A capped value is still accepted, so its note is informational; a refusal is a
            // warning.
            EXPECT_EQ(shown.style, c.stored ? AlertStyle::Informational : AlertStyle::Warning);
        }
    }
}

// An accepted custom 45 appears at index 6, after the six presets, as a disabled checked entry,
// and it schedules the return with the custom-delay trigger. An answer with no button pressed
// leaves the delay at 45 and does not beep.
TEST_F(TrayMenuTest, AnAcceptedCustomDelaySchedulesTheReturnWithItsOwnTrigger) {
    setPrimary("xkb:us", 0);
    launch();
    switchQuietly("xkb:ru");
    alerts().answers.push_back(sim::SimAlerts::pressed(0, "45"));
    ASSERT_TRUE(choose({"Auto-return: Off", "Custom seconds..."}));
    EXPECT_EQ(submenu(menu_model::kAutoReturnRootIndex).items[6], disabled(checked(entry("45 seconds"))));
    EXPECT_EQ(count("Primary layout auto-return scheduled trigger=auto-return-custom-delay delay=45s"), 1u);

    // A dismissed dialog (closed, or the application terminating) changes nothing.
    alerts().answers.push_back({std::nullopt, "5"});
    ASSERT_TRUE(choose({"Auto-return: 45 seconds", "Custom seconds..."}));
    EXPECT_EQ(savedDelay(), 45);
    EXPECT_EQ(alerts().beeps, 0);
}

// Choosing German saves it and puts the clear entry at index 1, right after "Use current". "Use
// current" then saves English (US). Clearing removes the id, retitles the root to "Not set", and
// drops the clear entry from the rebuilt submenu.
TEST_F(TrayMenuTest, PrimaryLayoutCommandsRetitleTheRootAndRebuildBothSubmenus) {
    launch();
    ASSERT_TRUE(choose({"Primary layout: Not set", "German [DE]"}));
    EXPECT_EQ(app->preferences().primaryInputSourceID(), "xkb:de");
    EXPECT_EQ(root(menu_model::kPrimaryLayoutRootIndex).title, "Primary layout: German [DE]");
    EXPECT_EQ(submenu(menu_model::kPrimaryLayoutRootIndex).items[1],
              entry("Clear primary layout", "clearPrimaryInputSource"));

    ASSERT_TRUE(choose({"Primary layout: German [DE]", "Use current: English (US) [En]"}));
    EXPECT_EQ(root(menu_model::kPrimaryLayoutRootIndex).title, "Primary layout: English (US) [En]");

    ASSERT_TRUE(choose({"Primary layout: English (US) [En]", "Clear primary layout"}));
    EXPECT_EQ(app->preferences().primaryInputSourceID(), std::nullopt);
    EXPECT_EQ(root(menu_model::kPrimaryLayoutRootIndex).title, "Primary layout: Not set");
    EXPECT_FALSE(platform.menus().entry({"Primary layout: Not set", "Clear primary layout"}));
}

// Reapply logs its request before a forced refresh. Restore reports success, suppresses the
// watchdog for five seconds from now and records the current seed. The poll then leaves the
// pointer alone until the layout differs, and applies within the next 0.25 seconds once it does.
TEST_F(TrayMenuTest, ReapplyRestoreUpdatesAndQuitReachTheirHandlers) {
    launch();
    log.clear();
    ASSERT_TRUE(choose({"Reapply for current language"}));
    EXPECT_LT(indexOf("Manual reapply requested from tray menu"),
              indexOf("Apply requested trigger=manual force=true languageChanged=false sourceChanged=false "
                      "prevCode=en newCode=en prevSource=xkb:us newSource=xkb:us applied=true"));

    ASSERT_TRUE(choose({"Restore system cursors"}));
    EXPECT_TRUE(log.contains(Level::Info, "Restore system cursors requested from tray menu result=true"));
    EXPECT_DOUBLE_EQ(Peek::watchdogSuppressedUntil(*app), clock().now() + 5.0);
    EXPECT_EQ(Peek::lastObservedCursorSeed(*app), server.seed);
    // The same layout: the poll does not bring the marker back.
    log.clear();
    clock().advance(2.0);
    EXPECT_EQ(count("Apply requested"), 0u);
    // Another layout does.
    switchQuietly("xkb:ru");
    clock().advance(0.25);
    EXPECT_EQ(count("Apply requested trigger=poll"), 1u);

    ASSERT_TRUE(choose({"Check for Updates..."}));
    EXPECT_EQ(platform.updater().userChecks, 1);

    // The delegate is set so that terminating reaches the application's own termination handling.
    platform.application().setDelegate(app.get());
    ASSERT_TRUE(choose({"Quit"}));
    EXPECT_TRUE(platform.application().hasTerminated);
    EXPECT_TRUE(log.containsMessage("VavedozaveDavi terminating; restoring original cursors"));
}

// makeApp builds the application without launching it, so there is no cursor controller. Restore
// logs result=false but still sets the five-second suppression.
TEST_F(TrayMenuTest, RestoreWithoutControllerReportsFalseAndStillSuppressesTheWatchdog) {
    makeApp();
    app->restoreSystemCursors();
    EXPECT_TRUE(log.contains(Level::Info, "Restore system cursors requested from tray menu result=false"));
    EXPECT_DOUBLE_EQ(Peek::watchdogSuppressedUntil(*app), clock().now() + 5.0);
}

// Before launch, the submenu makers still return titled menus, the tray menu stays empty, and
// forceApply gives the menu service nothing.
TEST_F(TrayMenuTest, SubmenuMakersBeforeTheMenuExistsRetitleNothing) {
    makeApp();
    EXPECT_EQ(app->makeAutoReturnMenu().title, "Auto-return timer");
    EXPECT_EQ(app->makePrimaryLayoutMenu().title, "Primary layout");
    EXPECT_TRUE(app->trayMenu().items.empty());
    app->forceApply(); // no status item yet: the title update has nothing to show
    EXPECT_EQ(platform.menus().setCount, 0);
}

// The colour of the icon's pixel at (x, y), as 8-bit straight RGB.
std::array<int, 3> pixel(const Image& image, int x, int y) {
    const auto& bytes = image.bytes();
    const std::size_t at =
        static_cast<std::size_t>(y) * image.bytesPerRow() + static_cast<std::size_t>(x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
}

TEST_F(TrayMenuTest, TheIconIsTheBadgeDrawnWhenTheTitleOrStyleChangesOnly) {
    launch();
    // "BPF" at setup, then the first refresh's badge.
    ASSERT_EQ(item().icons.size(), 2u);
    // Each icon holds one square image for each size in kTrayIconPixelSizes, in the same order.
    for (const auto& icon : item().icons) {
        ASSERT_EQ(icon.size(), kTrayIconPixelSizes.size());
        for (std::size_t i = 0; i < icon.size(); ++i) {
            EXPECT_EQ(icon[i].width(), kTrayIconPixelSizes[i]);
            EXPECT_EQ(icon[i].height(), kTrayIconPixelSizes[i]);
        }
    }
    // The English disc fills the largest picture: its colour near the top edge, inside the rim.
    const Image& largest = item().icons.back().back();
    // Each channel is compared with a tolerance of 2; byte 3 of the image is the alpha of the
    // top-left pixel.
    const auto top = pixel(largest, 32, 8);
    EXPECT_NEAR(top[0], 0, 2);
    EXPECT_NEAR(top[1], 51, 2);
    EXPECT_NEAR(top[2], 178, 2);
    EXPECT_EQ(largest.bytes()[3], 0) << "the corner stays transparent";

    // Polls with nothing changed set the title but do not draw.
    clock().advance(2.0);
    EXPECT_EQ(item().icons.size(), 2u);
    EXPECT_EQ(item().title(), "BPF [En]");

    // A new language draws once; two layouts of one language share the title.
    switchWithNotification("xkb:ru");
    clock().advance(1.0);
    EXPECT_EQ(item().title(), "BPF [Ру]");
    EXPECT_EQ(item().icons.size(), 3u);
    // Returning from Russian to English draws the fourth icon. The switch to xkb:us-intl keeps the
    // En title and draws none.
    switchWithNotification("xkb:us");
    switchWithNotification("xkb:us-intl");
    clock().advance(1.0);
    EXPECT_EQ(item().icons.size(), 4u);

    // The system style leaves the pointer alone; the icon turns into a neutral grey badge.
    ASSERT_TRUE(choose({"Cursor style", "System cursor"}));
    ASSERT_EQ(item().icons.size(), 5u);
    const auto grey = pixel(item().icons.back().back(), 32, 8);
    // Grey here means equal red and green, with blue within 10 of them.
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_NEAR(grey[2], grey[0], 10);
}

// Forwards to the simulated drawing and counts the canvases made.
class CountingGraphics final : public Graphics {
  public:
    // Every call is forwarded to the wrapped graphics. Only createCanvas also counts, so canvases
    // measures how many pictures were drawn.
    explicit CountingGraphics(Graphics& inner) : inner_(inner) {}
    std::unique_ptr<Canvas> createCanvas(int pixelsWide, int pixelsHigh, Size points) override {
        ++canvases;
        return inner_.createCanvas(pixelsWide, pixelsHigh, points);
    }
    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        return inner_.encodePng(image);
    }
    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        return inner_.decodePng(bytes);
    }
    ReferenceCursorInfo referenceCursor(ReferenceCursor cursor) const override {
        return inner_.referenceCursor(cursor);
    }
    int canvases = 0;

  private:
    Graphics& inner_;
};

// Each icon takes one canvas per size, so drawing is counted in multiples of perIcon. "en" and
// "ru" draw two icons. "en" again is served from the memo with identical bytes, and the
// high-contrast style is a new badge.
TEST_F(TrayMenuTest, EachBadgeIsDrawnOnceWhileItIsAmongTheRecentlyUsed) {
    CountingGraphics graphics(platform.graphics());
    TrayIconMemo memo;
    const auto badge = [](const std::string& code) {
        return trayIconMarker(CursorStyle::letterBadge, InputLanguage(code, code, code));
    };
    const int perIcon = static_cast<int>(kTrayIconPixelSizes.size());

    const std::vector<Image> first = memo.icon(graphics, badge("en"));
    memo.icon(graphics, badge("ru"));
    EXPECT_EQ(graphics.canvases, 2 * perIcon);
    const std::vector<Image>& again = memo.icon(graphics, badge("en"));
    EXPECT_EQ(graphics.canvases, 2 * perIcon);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again.back().bytes(), first.back().bytes());
    // Another style is another badge.
    memo.icon(graphics, trayIconMarker(CursorStyle::highContrast, InputLanguage("en", "en", "en")));
    EXPECT_EQ(graphics.canvases, 3 * perIcon);

    // Beyond the capacity the least recently used goes ("ru"); "en", used again, stays.
    const auto filler = [&](std::size_t i) {
        CursorMarker other = badge("de");
        other.diameter = 10.0 + static_cast<double>(i);
        return other;
    };
    // Fillers differ in diameter, so each is its own badge. With N = kCapacity, the memo holds ru,
    // en and the high-contrast badge, oldest first, and N - 2 fillers fill it and evict ru. Using
    // en again makes it the newest, so filler(100) evicts the high-contrast badge. en then costs
    // nothing, and ru is drawn afresh.
    for (std::size_t i = 0; i + 2 < TrayIconMemo::kCapacity; ++i)
        memo.icon(graphics, filler(i));
    memo.icon(graphics, badge("en"));
    memo.icon(graphics, filler(100));
    const int before = graphics.canvases;
    memo.icon(graphics, badge("en"));
    EXPECT_EQ(graphics.canvases, before);
    memo.icon(graphics, badge("ru"));
    EXPECT_EQ(graphics.canvases, before + perIcon);
}

// When the status item has no button, the title and icon are not set, but the menu is still
// attached.
TEST_F(TrayMenuTest, AnItemWithoutButtonGetsNoTitleNorIconButStillItsMenu) {
    platform.statusBar().itemsHaveButton = false;
    launch();
    EXPECT_TRUE(item().titles.empty());
    EXPECT_TRUE(item().icons.empty());
    EXPECT_TRUE(platform.menus().menuOf(item()).has_value());
}

} // namespace
} // namespace test
} // namespace vd
