/*
 * Exercises CursorAccessibilityAppearanceController against a simulated platform. The controller
 * overrides the managed cursor keys of a settings domain to the standard pointer, writes a backup
 * plist before each override, and puts the values back at termination or at the next launch. Each
 * test seeds the simulated domain and builds a controller over a LockablePreferences wrapper. It
 * then calls activate, restore or recover in the order a launch would, and checks the domain, the
 * backup file and the exact log lines. The wrapper can drop writes to chosen keys or to all keys,
 * which drives the controller's read-back check, rollback and kept-backup paths. The last two
 * tests swap in the Linux store, which keeps the domain in a real plist file.
 */
#include "accessibility/cursor_accessibility_appearance_controller.h"

#include "platform/files.h"
#include "platform/linux/linux_preferences_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vd {
namespace {

namespace fs = std::filesystem;
using Level = AppLog::Level;
using Controller = CursorAccessibilityAppearanceController;

// Key under which the simulated store keeps this domain's dictionary in
// platform.preferences().domains; tests index it directly to seed and inspect the user's settings.
constexpr const char* kDomain = "com.apple.universalaccess";
// Exact text the controller both logs and passes to the manual action handler when an override
// cannot be made to stick; tests compare it whole, so any change to the wording must be made here
// too.
const std::string kFailureMessage =
    "Failed to auto-disable Accessibility cursor customization (synchronized=true); native cursor "
    "replacement "
    "can remain shake/Launchpad-only. Please disable custom pointer color manually in System Settings > "
    "Accessibility > Display > Pointer.";

// The simulated store, with keys an administrator pinned (writes to them are ignored) and a
// switch that makes every write fail to take effect, as a locked settings domain would.
class LockablePreferences final : public PreferencesStore {
  public:
    // Holds only a reference, so the simulated store must outlive the wrapper; the fixture ensures
    // this by building it from the base class's platform.
    explicit LockablePreferences(sim::SimPreferencesStore& inner) : inner_(inner) {}

    // Reads are never blocked, so the controller can read back what actually landed and notice a
    // dropped write.
    std::optional<plist::Value> copyAppValue(const std::string& key, const std::string& domain) override {
        return inner_.copyAppValue(key, domain);
    }
    // Drops the write silently, with no error, when the store is locked or the key is pinned; the
    // caller can only tell by reading back. A nullopt value, meaning a removal, is dropped the
    // same way, which is how a pinned cursorFill survives an override.
    void setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                     const std::string& domain) override {
        if (!isLocked && !pinnedKeys.contains(key))
            inner_.setAppValue(key, value, domain);
    }
    // Forwards to the inner store and returns its result even when writes were dropped, so
    // synchronize still reports success; the logs then show synchronized=true next to
    // applied=false.
    bool synchronize(const std::string& domain) override {
        const bool result = inner_.synchronize(domain);
        // Locking only after a synchronize lets one write batch land and makes every later one
        // fail, such as the rollback that follows an override.
        if (locksAfterSynchronize)
            isLocked = true;
        return result;
    }

    // Keys whose writes are ignored while all other keys still go through.
    std::set<std::string> pinnedKeys;
    // While true every write is ignored; tests set it directly to stand for a locked domain.
    bool isLocked = false;
    // When true, the next synchronize sets isLocked, so the store locks itself after the first
    // batch.
    bool locksAfterSynchronize = false;

  private:
    sim::SimPreferencesStore& inner_;
};

// Returns "<missing>" when the file cannot be read, so a comparison against expected content fails
// visibly instead of throwing.
std::string readText(const fs::path& path) {
    const auto bytes = files::readAll(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Creates the parent folders first so a test can place a backup before any controller has made the
// data folder; binary mode writes the bytes with no newline translation.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Encodes as XML, the format the controller's own backups are checked to use.
void writePlist(const fs::path& path, const plist::Value& value) {
    const auto bytes = plist::encode(value, plist::Format::Xml);
    ASSERT_TRUE(bytes);
    writeText(path, std::string(bytes->begin(), bytes->end()));
}

class AccessibilityControllerTest : public test::SimTest {
  protected:
    // Fixed wall-clock origin so the backup's savedAt string is predictable and can be compared
    // exactly.
    AccessibilityControllerTest() { platform.scheduler().setWallClockOrigin(1'700'000'000'500); }

    // Reference into the simulated store itself, bypassing the wrapper, so tests see what really
    // landed.
    plist::Dictionary& domain() { return platform.preferences().domains[kDomain]; }
    // Every controller goes through the wrapper, so pinning and locking apply to it; the folders
    // and scheduler are the simulated ones.
    Controller makeController() { return Controller(store, platform.folders(), platform.scheduler()); }
    // Path the controller is expected to use for its backup; several tests also write here to
    // stand for a file left by an earlier run.
    fs::path backupFile() const {
        return temp.path() / "data" / "VavedozaveDavi" / "cursor_accessibility_backup.plist";
    }
    // nullopt both when the file is absent and when its bytes do not decode.
    std::optional<plist::Value> readBackup() const {
        const auto bytes = files::readAll(backupFile());
        return bytes ? plist::decode(*bytes) : std::nullopt;
    }

    // What a user with a customised pointer has, plus a key that is not ours.
    const plist::Dictionary customised = {
        {"cursorIsCustomized", plist::Value(true)},
        {"cursorFill", plist::Value(plist::Data{1, 2, 3})},
        {"cursorOutline", plist::Value(plist::Data{4, 5})},
    };
    // A key outside the managed set that must come through every override and restore untouched.
    const plist::Dictionary unrelated = {{"closeViewZoomFactor", plist::Value(2.0)}};
    // Combines two dictionaries; used to add the unrelated key to cursor keys in seeds and
    // expectations.
    static plist::Dictionary merged(plist::Dictionary a, const plist::Dictionary& b) {
        a.insert(b.begin(), b.end());
        return a;
    }

    // Initialised after the base class, so platform.preferences() already exists when the wrapper
    // takes its reference.
    LockablePreferences store{platform.preferences()};
    test::LogCapture log;
};

// A default-constructed controller resolves the same backup and preferences paths as the fixture's
// folders and has no override or conflict before any call.
TEST_F(AccessibilityControllerTest, BuildsItsPathsFromThePlatformFolders) {
    const Controller controller;
    EXPECT_EQ(controller.preferencesDomain(), kDomain);
    EXPECT_EQ(controller.managedKeys(),
              (std::vector<std::string>{"cursorIsCustomized", "cursorFill", "cursorOutline",
                                        "mouseDriverCursorFillColor", "mouseDriverCursorOutlineColor"}));
    EXPECT_EQ(controller.backupURL(), std::optional<fs::path>(backupFile()));
    EXPECT_EQ(controller.preferencesPlistURL(),
              temp.path() / "preferences" / "com.apple.universalaccess.plist");
    EXPECT_FALSE(controller.isOverrideActive());
    EXPECT_FALSE(controller.hasUnresolvedCustomizationConflict());
}

// A missing flag, false, or integer 0 all count as standard when no colour key is present.
TEST_F(AccessibilityControllerTest, StandardSettingsAreLeftAlone) {
    const std::vector<plist::Dictionary> standardSettings = {
        {},
        {{"cursorIsCustomized", plist::Value(false)}},
        {{"cursorIsCustomized", plist::Value(0)}},
        {{"cursorIsCustomized", plist::Value(false)}, {"closeViewZoomFactor", plist::Value(2.0)}},
    };
    for (const auto& settings : standardSettings) {
        platform.preferences().domains[kDomain] = settings;
        // Reset for each case so a count of zero proves this case made no synchronize call.
        platform.preferences().synchronizeCount = 0;
        log.clear();
        auto controller = makeController();

        EXPECT_FALSE(controller.activateSystemCursorAppearanceIfNeeded());
        controller.restoreOriginalAppearanceIfNeeded();

        // No override means the domain is unchanged, nothing is synchronized, no backup file
        // exists, and the later restore has nothing to undo.
        EXPECT_EQ(domain(), settings);
        EXPECT_EQ(platform.preferences().synchronizeCount, 0);
        EXPECT_FALSE(fs::exists(backupFile()));
        EXPECT_FALSE(controller.isOverrideActive());
        EXPECT_EQ(
            log.lines(),
            (std::vector<test::LogCapture::Line>{
                {Level::Info, "Accessibility cursor appearance already standard; no override needed"}}));
    }
}

// A flag of true in bool, integer or real form is a conflict, and so is any of the four colour
// keys whatever its type, even empty data or 0.
TEST_F(AccessibilityControllerTest, AnyColourKeyOrATrueCustomisedFlagIsOverridden) {
    const std::vector<std::pair<std::string, plist::Value>> conflicts = {
        {"cursorIsCustomized", plist::Value(true)},
        {"cursorIsCustomized", plist::Value(1)},
        {"cursorIsCustomized", plist::Value(1.0)},
        {"cursorFill", plist::Value(plist::Data{9})},
        {"cursorOutline", plist::Value("anything")},
        {"mouseDriverCursorFillColor", plist::Value(plist::Data{})},
        {"mouseDriverCursorOutlineColor", plist::Value(0)},
    };
    for (const auto& [key, value] : conflicts) {
        SCOPED_TRACE(key);
        // Each case starts with no backup file, so nothing from an earlier case can be recovered
        // or set aside.
        fs::remove(backupFile());
        platform.preferences().domains[kDomain] = merged({{key, value}}, unrelated);
        auto controller = makeController();

        EXPECT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());
        EXPECT_TRUE(controller.isOverrideActive());
        // After the override cursorIsCustomized=false is the only managed key left, since every
        // colour key is removed; the unrelated key stays.
        EXPECT_EQ(domain(), merged({{"cursorIsCustomized", plist::Value(false)}}, unrelated));

        controller.restoreOriginalAppearanceIfNeeded();
        // Restore brings back the original key with its original type, e.g. integer 1 comes back
        // as integer 1, not as true.
        EXPECT_EQ(domain(), merged({{key, value}}, unrelated));
    }
}

TEST_F(AccessibilityControllerTest, OverrideKeepsABackupUntilTheOriginalsAreRestored) {
    platform.preferences().domains[kDomain] = merged(customised, unrelated);
    auto controller = makeController();

    ASSERT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());
    EXPECT_EQ(domain(), merged({{"cursorIsCustomized", plist::Value(false)}}, unrelated));
    // The in-memory backup holds only the managed keys that were present, three here;
    // closeViewZoomFactor is not in it.
    EXPECT_EQ(controller.activeSessionBackup(), std::optional<plist::Dictionary>(customised));
    EXPECT_FALSE(controller.hasUnresolvedCustomizationConflict());

    // The file begins with an XML declaration, so the backup is written in XML format.
    EXPECT_EQ(readText(backupFile()).rfind("<?xml", 0), 0u);
    const auto backup = readBackup();
    ASSERT_TRUE(backup);
    // The backup root is a dictionary with the saved values and a savedAt timestamp formatted from
    // the fixture's clock.
    EXPECT_EQ(*backup, plist::Value(plist::Dictionary{{"values", plist::Value(customised)},
                                                      {"savedAt", plist::Value("2023-11-14T22:13:20Z")}}));
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {Level::Info, "Saved cursor accessibility backup: " + backupFile().string()},
                               {Level::Warn, "Applied temporary cursor accessibility override for native "
                                             "cursor replacement synchronized=true"}}));

    log.clear();
    controller.restoreOriginalAppearanceIfNeeded();
    EXPECT_EQ(domain(), merged(customised, unrelated));
    EXPECT_FALSE(fs::exists(backupFile()));
    EXPECT_FALSE(controller.isOverrideActive());
    EXPECT_FALSE(controller.activeSessionBackup());
    // The applied log lists keys in sorted order, not in managedKeys order.
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  {Level::Info, "Cursor accessibility values applied synchronized=true applied=true "
                                "keys=cursorFill,cursorIsCustomized,cursorOutline"},
                  {Level::Info, "Restored original Accessibility cursor appearance settings"}}));

    log.clear();
    controller.restoreOriginalAppearanceIfNeeded(); // a second termination does nothing
    // Once restored the override is no longer active, so the second call logs nothing.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AccessibilityControllerTest, ABackupLeftByAKilledRunIsRestoredAtTheNextLaunch) {
    platform.preferences().domains[kDomain] = customised;
    {
        auto killed = makeController();
        ASSERT_TRUE(killed.activateSystemCursorAppearanceIfNeeded());
    } // no restore: the process died
    ASSERT_TRUE(fs::exists(backupFile()));
    // Advancing the clock an hour makes the fresh backup's savedAt differ from the first by
    // exactly that hour.
    platform.scheduler().advance(3600);

    log.clear();
    auto next = makeController();
    // Recovery reads the leftover file, writes its values back and deletes the file, without
    // leaving an override active.
    next.recoverPreviousSessionIfNeeded();
    EXPECT_EQ(domain(), customised);
    EXPECT_FALSE(fs::exists(backupFile()));
    EXPECT_FALSE(next.isOverrideActive());
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Recovered pending cursor accessibility backup from previous run; restoring user settings",
                  "Cursor accessibility values applied synchronized=true applied=true "
                  "keys=cursorFill,cursorIsCustomized,cursorOutline"}));

    // The launch goes on and overrides again, with a fresh backup.
    ASSERT_TRUE(next.activateSystemCursorAppearanceIfNeeded());
    const auto backup = readBackup();
    ASSERT_TRUE(backup);
    // The new backup again holds the user's values, not the overridden ones, because recovery ran
    // first.
    EXPECT_EQ(*backup->find("values"), plist::Value(customised));
    EXPECT_EQ(*backup->find("savedAt"), plist::Value("2023-11-14T23:13:20Z"));
    next.restoreOriginalAppearanceIfNeeded();
    EXPECT_EQ(domain(), customised);
}

// Recovery writes the backup's managed keys and removes any managed key the backup lacks; keys
// outside the managed set are neither written nor removed.
TEST_F(AccessibilityControllerTest, RecoveryAppliesOnlyTheManagedKeysOfTheBackup) {
    struct Case {
        const char* name;
        plist::Dictionary backupValues;
        plist::Dictionary expected;
        std::string keys;
    };
    // In the first case the empty values remove both cursorIsCustomized and
    // mouseDriverCursorFillColor, leaving only the unrelated key, and the logged key list is
    // empty.
    const std::vector<Case> cases = {
        {"no managed keys removes all five", {}, unrelated, ""},
        {"foreign keys are not written",
         {{"cursorFill", plist::Value(plist::Data{7})}, {"closeViewZoomFactor", plist::Value(9.0)}},
         merged({{"cursorFill", plist::Value(plist::Data{7})}}, unrelated),
         "cursorFill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.preferences().domains[kDomain] = merged(
            {{"cursorIsCustomized", plist::Value(false)}, {"mouseDriverCursorFillColor", plist::Value(1)}},
            unrelated);
        // Written without savedAt, which shows recovery needs only the values dictionary.
        writePlist(backupFile(), plist::Dictionary{{"values", plist::Value(c.backupValues)}});
        log.clear();

        makeController().recoverPreviousSessionIfNeeded();
        EXPECT_EQ(domain(), c.expected);
        EXPECT_FALSE(fs::exists(backupFile()));
        EXPECT_TRUE(log.contains(Level::Info,
                                 "Cursor accessibility values applied synchronized=true applied=true keys=" +
                                     c.keys));
    }
}

TEST_F(AccessibilityControllerTest, AFailedRestoreKeepsEveryCopyOfTheUserValues) {
    platform.preferences().domains[kDomain] = customised;
    auto controller = makeController();
    ASSERT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());

    // Locked after the override, so only the restore's writes are dropped.
    store.isLocked = true;
    log.clear();
    controller.restoreOriginalAppearanceIfNeeded();
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  {Level::Info, "Cursor accessibility values applied synchronized=true applied=false "
                                "keys=cursorFill,cursorIsCustomized,cursorOutline"},
                  {Level::Error, "Failed to restore original Accessibility cursor appearance settings"}}));
    // A failed restore keeps the override active and keeps both the in-memory and on-disk copies,
    // so a later call can retry.
    EXPECT_TRUE(controller.isOverrideActive());
    EXPECT_EQ(controller.activeSessionBackup(), std::optional<plist::Dictionary>(customised));
    ASSERT_TRUE(readBackup());
    EXPECT_EQ(*readBackup()->find("values"), plist::Value(customised));

    store.isLocked = false;
    // With the store unlocked, the same controller's retry succeeds and removes the file.
    controller.restoreOriginalAppearanceIfNeeded();
    EXPECT_EQ(domain(), customised);
    EXPECT_FALSE(fs::exists(backupFile()));
}

TEST_F(AccessibilityControllerTest, AFailedRecoveryKeepsTheBackupFile) {
    platform.preferences().domains[kDomain] = {{"cursorIsCustomized", plist::Value(false)}};
    writePlist(backupFile(), plist::Dictionary{{"values", plist::Value(customised)}});
    const std::string original = readText(backupFile());
    // Locked before recovery, so none of the recovered values land.
    store.isLocked = true;

    makeController().recoverPreviousSessionIfNeeded();
    EXPECT_TRUE(log.contains(Level::Error,
                             "Failed to restore recovered cursor accessibility backup; keeping backup "
                             "file for manual recovery"));
    // The file stays byte-for-byte as written.
    EXPECT_EQ(readText(backupFile()), original);

    store.isLocked = false;
    // A later launch with the store unlocked recovers from that same file.
    makeController().recoverPreviousSessionIfNeeded();
    EXPECT_EQ(domain(), customised);
    EXPECT_FALSE(fs::exists(backupFile()));
}

TEST_F(AccessibilityControllerTest, AnOverrideThatDoesNotTakePutsTheUserValuesBack) {
    // cursorFill is pinned: the customised flag can be cleared but the colour stays.
    store.pinnedKeys = {"cursorFill"};
    platform.preferences().domains[kDomain] = customised;
    auto controller = makeController();
    std::vector<std::string> shown;
    // The handler captures shown by reference; shown outlives the controller within this test.
    controller.setManualActionHandler([&](const std::string& message) { shown.push_back(message); });

    // The flag write lands but the cursorFill removal is dropped, so read-back shows the colour
    // still set. The controller puts its flag change back, deletes the backup, returns false and
    // records the conflict.
    EXPECT_FALSE(controller.activateSystemCursorAppearanceIfNeeded());
    EXPECT_TRUE(controller.hasUnresolvedCustomizationConflict());
    EXPECT_FALSE(controller.isOverrideActive());
    EXPECT_FALSE(controller.activeSessionBackup());
    EXPECT_EQ(domain(), customised); // the flag the user had is back
    EXPECT_FALSE(fs::exists(backupFile()));
    EXPECT_EQ(log.lines().back(), (test::LogCapture::Line{Level::Error, kFailureMessage}));
    EXPECT_EQ(shown, std::vector<std::string>{kFailureMessage});

    log.clear();
    // No override is active, so restore has nothing to do and logs nothing.
    controller.restoreOriginalAppearanceIfNeeded();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AccessibilityControllerTest, WhenPuttingTheValuesBackFailsTooTheBackupStaysForTheNextLaunch) {
    store.pinnedKeys = {"cursorFill"};
    // The override's own synchronize locks the store, so every rollback write that follows is
    // dropped.
    store.locksAfterSynchronize = true;
    platform.preferences().domains[kDomain] = customised;

    EXPECT_FALSE(makeController().activateSystemCursorAppearanceIfNeeded());
    EXPECT_TRUE(log.contains(
        Level::Error,
        "Failed to roll back cursor accessibility override; keeping backup file for manual recovery"));
    EXPECT_TRUE(log.contains(Level::Error, kFailureMessage));
    ASSERT_TRUE(readBackup());
    EXPECT_EQ(*readBackup()->find("values"), plist::Value(customised));

    // Clearing both switches stands for the next launch, which recovers from the kept file.
    store.isLocked = false;
    store.locksAfterSynchronize = false;
    makeController().recoverPreviousSessionIfNeeded();
    EXPECT_EQ(domain(), customised);
    EXPECT_FALSE(fs::exists(backupFile()));
}

TEST_F(AccessibilityControllerTest, AMalformedBackupIsRefusedAndKept) {
    // Four shapes: bytes that do not decode, a root that is not a dictionary, no values key, and
    // values of the wrong type.
    const std::vector<std::pair<const char*, std::string>> malformed = {
        {"garbage", "not a property list"},
        {"array root", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array/></plist>)"},
        {"no values", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                      R"(<key>savedAt</key><string>x</string></dict></plist>)"},
        {"values not a dictionary", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                                    R"(<key>values</key><string>x</string></dict></plist>)"},
    };
    for (const auto& [name, content] : malformed) {
        SCOPED_TRACE(name);
        // Clearing the whole data folder means each case starts with no kept file from the case
        // before, so the kept name checked below is always the -1 one.
        fs::remove_all(backupFile().parent_path());
        writeText(backupFile(), content);
        platform.preferences().domains[kDomain] = customised;
        platform.preferences().synchronizeCount = 0;
        log.clear();
        auto controller = makeController();

        controller.recoverPreviousSessionIfNeeded();
        EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                                   {Level::Warn, "Ignored unreadable cursor accessibility backup: " +
                                                     backupFile().string()}}));
        // A refused backup leads to no synchronize, and the file is left as written.
        EXPECT_EQ(platform.preferences().synchronizeCount, 0);
        EXPECT_EQ(readText(backupFile()), content);

        // The override that follows keeps the unreadable file under another name.
        ASSERT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());
        const fs::path kept = backupFile().parent_path() / "cursor_accessibility_backup.unrecovered-1.plist";
        EXPECT_EQ(readText(kept), content);
        EXPECT_TRUE(log.contains(
            Level::Warn, "Kept earlier cursor accessibility backup for manual recovery: " + kept.string()));
        EXPECT_EQ(*readBackup()->find("values"), plist::Value(customised));
        controller.restoreOriginalAppearanceIfNeeded();
        // Restore deletes only the new backup; the kept file stays.
        EXPECT_EQ(readText(kept), content);
    }
}

// A backup another user wrote (where the data folder lets them) is not applied.
TEST_F(AccessibilityControllerTest, ABackupAnotherUserOwnsOrCouldWriteIsRefusedAndKept) {
    // Handing the file to another owner with chown needs root, so other runs skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // One case keeps a normal mode with a different owner, the other keeps the current owner with
    // a mode anyone can write.
    const std::vector<std::tuple<const char*, uid_t, mode_t, std::string>> cases = {
        {"another owner", 65534, 0644, "owned by another user"},
        {"writable by everyone", ::geteuid(), 0666, "writable by other users"},
    };
    for (const auto& [name, owner, mode, reason] : cases) {
        SCOPED_TRACE(name);
        writePlist(backupFile(), plist::Dictionary{{"values", plist::Value(customised)}});
        // The group is the current effective group, so only the owner or the mode differs between
        // cases.
        ASSERT_EQ(::chown(backupFile().c_str(), owner, ::getegid()), 0);
        ASSERT_EQ(::chmod(backupFile().c_str(), mode), 0);
        platform.preferences().domains[kDomain] = {};
        log.clear();

        makeController().recoverPreviousSessionIfNeeded();
        EXPECT_TRUE(log.contains(Level::Warn, "Refused cursor accessibility backup (" + reason +
                                                  "): " + backupFile().string()))
            << ::testing::PrintToString(log.messages());
        // The domain stays empty: nothing from the refused file was applied.
        EXPECT_TRUE(platform.preferences().domains[kDomain].empty());
        EXPECT_TRUE(fs::exists(backupFile()));
        // Removed so the next case writes a fresh file and sets owner and mode anew.
        fs::remove(backupFile());
    }
}

TEST_F(AccessibilityControllerTest, NoOverrideWithoutABackup) {
    struct Case {
        const char* name;
        std::function<void()> breakBackupFolder;
        std::string errorPrefix;
    };
    // The lambdas capture the fixture by reference. The second case puts a regular file where the
    // data folder would go, so the backup folder cannot be created; only the prefix of its error
    // is compared.
    const std::vector<Case> cases = {
        {"no application support folder", [&] { platform.folders().hasApplicationSupport = false; },
         "Failed to persist cursor accessibility backup: no Application Support folder"},
        {"folder blocked by a file", [&] { writeText(temp.path() / "data" / "VavedozaveDavi", "file"); },
         "Failed to persist cursor accessibility backup: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakBackupFolder();
        platform.preferences().domains[kDomain] = customised;
        platform.preferences().synchronizeCount = 0;
        log.clear();
        auto controller = makeController();

        // Without a backup no write happens at all: the domain is unchanged, nothing is
        // synchronized, and the conflict flag is set.
        EXPECT_FALSE(controller.activateSystemCursorAppearanceIfNeeded());
        EXPECT_EQ(domain(), customised);
        EXPECT_EQ(platform.preferences().synchronizeCount, 0);
        EXPECT_TRUE(controller.hasUnresolvedCustomizationConflict());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].first, Level::Error);
        EXPECT_EQ(lines[0].second.rfind(c.errorPrefix, 0), 0u) << lines[0].second;
        EXPECT_EQ(lines[1],
                  (test::LogCapture::Line{Level::Error, "Skipped temporary cursor accessibility override: "
                                                        "no backup of the current settings"}));
    }
}

// With the Linux store both reads (the domain's file and the API) see the same file.
TEST_F(AccessibilityControllerTest, WorksEndToEndOnTheLinuxPreferencesFile) {
    // The Linux store keeps the domain in a plist file under the preferences folder, the same file
    // the controller reports as its preferences plist.
    LinuxPreferencesStore linuxStore(platform.folders());
    const fs::path file = platform.folders().preferences() / "com.apple.universalaccess.plist";
    writePlist(file, plist::Value(merged(customised, unrelated)));
    Controller controller(linuxStore, platform.folders(), platform.scheduler());
    ASSERT_EQ(controller.preferencesPlistURL(), file);

    ASSERT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());
    // Decodes the file directly to check what is actually on disk.
    auto onDisk = plist::decode(*files::readAll(file));
    EXPECT_EQ(onDisk, plist::Value(merged({{"cursorIsCustomized", plist::Value(false)}}, unrelated)));

    controller.restoreOriginalAppearanceIfNeeded();
    onDisk = plist::decode(*files::readAll(file));
    EXPECT_EQ(onDisk, plist::Value(merged(customised, unrelated)));
    EXPECT_FALSE(fs::exists(backupFile()));
}

// A user whose locale writes a decimal comma: fractions in the domain, in keys the controller
// manages and in keys it does not, survive the override, the backup and the restore unchanged.
TEST_F(AccessibilityControllerTest, FractionsSurviveARoundTripUnderACommaDecimalLocale) {
    // The locale lasts for the whole test; a missing locale fails the assertion instead of
    // skipping.
    const test::ScopedLocale locale(test::kCommaDecimalLocale);
    ASSERT_TRUE(locale.isActive() && test::ScopedLocale::writesDecimalComma())
        << test::kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    LinuxPreferencesStore linuxStore(platform.folders());
    const fs::path file = platform.folders().preferences() / "com.apple.universalaccess.plist";
    // cursorFill is a managed key holding reals, while mouseDriverCursorSize and
    // closeViewZoomFactor are unmanaged and also hold fractions.
    const plist::Dictionary user = {
        {"cursorIsCustomized", plist::Value(true)},
        {"cursorFill",
         plist::Value(plist::Dictionary{{"red", plist::Value(0.5)}, {"alpha", plist::Value(1.0)}})},
        {"mouseDriverCursorSize", plist::Value(2.75)},
        {"closeViewZoomFactor", plist::Value(1.125)},
    };
    writePlist(file, plist::Value(user));
    Controller controller(linuxStore, platform.folders(), platform.scheduler());

    ASSERT_TRUE(controller.activateSystemCursorAppearanceIfNeeded());
    const auto backup = readBackup();
    ASSERT_TRUE(backup && backup->find("values"));
    // Only the two managed keys that were present go into the backup.
    EXPECT_EQ(*backup->find("values"),
              plist::Value(plist::Dictionary{{"cursorIsCustomized", user.at("cursorIsCustomized")},
                                             {"cursorFill", user.at("cursorFill")}}));
    // Expected state during the override: flag false, cursorFill removed, every fraction
    // unchanged.
    auto during = user;
    during["cursorIsCustomized"] = plist::Value(false);
    during.erase("cursorFill");
    EXPECT_EQ(plist::decode(*files::readAll(file)), plist::Value(during));

    controller.restoreOriginalAppearanceIfNeeded();
    // Reals are compared exactly, so a value written with a decimal comma or rounded would fail
    // here.
    EXPECT_EQ(plist::decode(*files::readAll(file)), plist::Value(user));

    // A backup left by a killed run is read back as exactly.
    writePlist(backupFile(),
               plist::Dictionary{
                   {"values", plist::Value(plist::Dictionary{{"cursorFill", user.at("cursorFill")}})}});
    // This backup lacks the flag, so recovery removes cursorIsCustomized and writes cursorFill
    // back.
    controller.recoverPreviousSessionIfNeeded();
    auto recovered = user;
    recovered.erase("cursorIsCustomized");
    EXPECT_EQ(plist::decode(*files::readAll(file)), plist::Value(recovered));
}

} // namespace
} // namespace vd
