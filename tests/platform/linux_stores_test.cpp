/*
 * Tests for the Linux settings stores. LinuxFolders resolves home and the XDG folders from a given
 * Environment. LinuxUserDefaults keeps one XML property list file, re-read whenever it changes on
 * disk. LinuxPreferencesStore keeps one file per domain and writes pending changes only on
 * synchronize. Each fixture works under a TempDir with HOME pointed at it, and the helpers write
 * raw bytes, read them back and encode or decode property lists. The cases cover unusable files
 * moved aside as .corrupt, a size bound, symbolic links, change detection, and files owned or
 * writable by other users, which run only as root.
 */
#include "platform/files.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/linux_preferences_store.h"
#include "platform/linux/linux_user_defaults.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Creates the parent folders first, so a test can place a file deep inside an empty temporary
// tree; an empty string leaves an empty file.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The "<unreadable>" marker makes a missing file compare unequal to any expected content,
// including an empty one.
std::string readBytes(const fs::path& path) {
    const auto bytes = files::readAll(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// An ASSERT inside a void helper ends only this helper; the failure is still recorded against the
// calling test.
void writePlist(const fs::path& path, const plist::Value& value) {
    const auto bytes = plist::encode(value, plist::Format::Xml);
    ASSERT_TRUE(bytes);
    writeBytes(path, std::string(bytes->begin(), bytes->end()));
}

// Gives nullopt for a missing file, bytes that do not decode, or a root that is not a dictionary.
std::optional<plist::Dictionary> readPlistDictionary(const fs::path& path) {
    const auto bytes = files::readAll(path);
    if (!bytes)
        return std::nullopt;
    auto value = plist::decode(*bytes);
    if (!value || !value->asDictionary())
        return std::nullopt;
    return *value->asDictionary();
}

// --- folders ---------------------------------------------------------------------------

TEST(LinuxFoldersTest, FollowsHomeAndXdgVariables) {
    struct Case {
        const char* name;
        Environment environment;
        fs::path home, applicationSupport, configuration;
    };
    // In the third case the relative XDG_DATA_HOME "data" and the empty XDG_CONFIG_HOME are both
    // ignored, so the results fall back to the folders under HOME.
    const std::vector<Case> cases = {
        {"defaults under home",
         {{"HOME", "/home/ann"}},
         "/home/ann",
         "/home/ann/.local/share",
         "/home/ann/.config"},
        {"absolute xdg folders",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}, {"XDG_CONFIG_HOME", "/cfg/ann"}},
         "/home/ann",
         "/data/ann",
         "/cfg/ann"},
        {"relative and empty xdg folders are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", ""}},
         "/home/ann",
         "/home/ann/.local/share",
         "/home/ann/.config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LinuxFolders folders(c.environment);
        EXPECT_EQ(folders.home(), c.home);
        EXPECT_EQ(folders.applicationSupport(), std::optional<fs::path>(c.applicationSupport));
        EXPECT_EQ(folders.configuration(), c.configuration);
        EXPECT_EQ(folders.preferences(), c.configuration / "VavedozaveDavi" / "preferences");
    }
}

TEST(LinuxFoldersTest, MissingOrRelativeHomeFallsBackToThePasswordDatabase) {
    // Both the empty environment and a relative HOME must yield an absolute home taken from the
    // password database; only absoluteness is checked, because the actual entry depends on the
    // machine.
    for (const Environment& environment : {Environment{}, Environment{{"HOME", "relative/home"}}}) {
        const LinuxFolders folders(environment);
        EXPECT_TRUE(folders.home().is_absolute()) << folders.home();
        EXPECT_EQ(folders.configuration(), folders.home() / ".config");
    }
}

// --- user defaults ---------------------------------------------------------------------

class LinuxUserDefaultsTest : public ::testing::Test {
  protected:
    TempDir temp;
    // Members are built in declaration order, so temp already exists when folders, file and
    // defaults are built from its path.
    LinuxFolders folders{Environment{{"HOME", temp.path().string()}}};
    fs::path file = temp.path() / ".config" / "VavedozaveDavi" / "defaults.plist";
    LinuxUserDefaults defaults{folders};
};

TEST_F(LinuxUserDefaultsTest, WritesAnXmlDictionaryInTheConfigurationFolder) {
    EXPECT_EQ(defaults.file(), file);
    EXPECT_FALSE(defaults.object("vavedozavedavi.cursor_style.global"));
    defaults.set("vavedozavedavi.cursor_style.global", plist::Value("dotBadge"));
    defaults.set("vavedozavedavi.primary_input_source_return_delay_seconds", plist::Value(30));

    // rfind at position 0 tests that the stored file begins with an XML declaration.
    EXPECT_EQ(readBytes(file).rfind("<?xml", 0), 0u);
    const auto stored = readPlistDictionary(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (plist::Dictionary{
                           {"vavedozavedavi.cursor_style.global", plist::Value("dotBadge")},
                           {"vavedozavedavi.primary_input_source_return_delay_seconds", plist::Value(30)}}));
    EXPECT_EQ(defaults.string("vavedozavedavi.cursor_style.global"), "dotBadge");
    EXPECT_EQ(defaults.integer("vavedozavedavi.primary_input_source_return_delay_seconds"), 30);
}

TEST_F(LinuxUserDefaultsTest, KeepsEveryValueTypeAcrossInstances) {
    const plist::Dictionary values = {
        {"bool", plist::Value(true)},
        {"int", plist::Value(std::int64_t{-7})},
        {"real", plist::Value(2.5)},
        {"string", plist::Value("Ру")},
        {"data", plist::Value(plist::Data{0, 1, 255})},
        {"date", plist::Value(plist::Date{86400})},
        {"array", plist::Value(plist::Array{plist::Value(1), plist::Value("x")})},
        {"dict", plist::Value(plist::Dictionary{{"k", plist::Value(false)}})},
    };
    for (const auto& [key, value] : values)
        defaults.set(key, value);
    // A second instance built on the same path can only know these values from the file, so this
    // checks what was written rather than what the first instance remembers.
    const LinuxUserDefaults other{file};
    for (const auto& [key, value] : values)
        EXPECT_EQ(other.object(key), value) << key;
}

TEST_F(LinuxUserDefaultsTest, SeesChangesMadeElsewhereOnTheNextRead) {
    defaults.set("vavedozavedavi.primary_input_source_id", plist::Value("xkb:us"));
    // The file is rewritten behind the store's back, and the next read must return the new value
    // rather than a cached one.
    writePlist(file, plist::Dictionary{{"vavedozavedavi.primary_input_source_id", plist::Value("xkb:ru")}});
    EXPECT_EQ(defaults.string("vavedozavedavi.primary_input_source_id"), "xkb:ru");
    fs::remove(file);
    EXPECT_FALSE(defaults.object("vavedozavedavi.primary_input_source_id"));
}

TEST_F(LinuxUserDefaultsTest, RemoveDeletesOnlyThatKeyAndCreatesNoFileForNothing) {
    // Removing an absent key while no file exists must not create the file.
    defaults.remove("absent");
    EXPECT_FALSE(fs::exists(file));
    defaults.set("a", plist::Value(1));
    defaults.set("b", plist::Value(2));
    defaults.remove("a");
    EXPECT_FALSE(defaults.object("a"));
    EXPECT_EQ(defaults.integer("b"), 2);
}

TEST_F(LinuxUserDefaultsTest, UnusableFileReadsEmptyAndIsMovedAsideBeforeTheFirstWrite) {
    struct Case {
        const char* name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"garbage", "this is not a property list"},
        {"array root", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array/></plist>)"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder gives each case a fresh start; a .corrupt copy left by the previous
        // case would otherwise push this case's copy to .corrupt.1.
        fs::remove_all(file.parent_path());
        writeBytes(file, c.content);

        EXPECT_FALSE(defaults.object("k"));
        // With nothing to remove there is no write, so the unusable content is still there to be
        // checked below.
        defaults.remove("k"); // nothing to remove: the file is left alone
        EXPECT_EQ(readBytes(file), c.content);

        // The first real write moves the unusable bytes to file.corrupt and then writes a fresh
        // dictionary holding only k.
        ASSERT_TRUE(defaults.store("k", plist::Value("v")));
        EXPECT_EQ(readBytes(fs::path(file.string() + ".corrupt")), c.content);
        EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"k", plist::Value("v")}}));
    }
}

TEST_F(LinuxUserDefaultsTest, AnEarlierCorruptCopyIsNotOverwritten) {
    // An existing .corrupt copy is kept, so the next copy set aside becomes .corrupt.1.
    writeBytes(fs::path(file.string() + ".corrupt"), "first");
    writeBytes(file, "second");
    ASSERT_TRUE(defaults.store("k", plist::Value(1)));
    EXPECT_EQ(readBytes(fs::path(file.string() + ".corrupt")), "first");
    EXPECT_EQ(readBytes(fs::path(file.string() + ".corrupt.1")), "second");
}

TEST_F(LinuxUserDefaultsTest, AFolderInThePlaceOfTheFileIsUnreadableAndKept) {
    // A folder at the file's path reads as empty, and the first store moves the whole folder
    // aside, contents included.
    fs::create_directories(file / "inside");
    EXPECT_FALSE(defaults.object("k"));
    ASSERT_TRUE(defaults.store("k", plist::Value(1)));
    EXPECT_TRUE(fs::is_directory(fs::path(file.string() + ".corrupt") / "inside"));
    EXPECT_EQ(defaults.integer("k"), 1);
}

TEST_F(LinuxUserDefaultsTest, AFileOverTheBoundIsRefusedKeptAndNeverWrittenWhileChangesStayInMemory) {
    std::vector<std::string> reports;
    defaults.setProblemReport([&](const std::string& line) { reports.push_back(line); });
    // A valid list just over the bound (a dotfile manager's mistake): refused before it is read.
    std::string padding(linux_host::kMaxDictionaryFileBytes, 'x');
    const std::string content = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                                "<key>vavedozavedavi.cursor_style.global</key><string>dotBadge</string>"
                                "<key>pad</key><string>" +
                                padding + "</string></dict></plist>";
    writeBytes(file, content);

    // The refused file reads as empty and produces exactly one report.
    EXPECT_FALSE(defaults.object("vavedozavedavi.cursor_style.global"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Settings file refused (larger than 2 MB"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(file.string()), std::string::npos);

    // A style chosen meanwhile holds in memory; the file is neither written nor moved aside.
    EXPECT_FALSE(defaults.store("vavedozavedavi.cursor_style.global", plist::Value("highContrast")));
    EXPECT_EQ(defaults.string("vavedozavedavi.cursor_style.global"), "highContrast");
    defaults.remove("vavedozavedavi.cursor_style.global");
    EXPECT_FALSE(defaults.object("vavedozavedavi.cursor_style.global"));
    EXPECT_EQ(readBytes(file), content);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".corrupt")));
    // Several reads of the same refused file still yield only the one report.
    EXPECT_EQ(reports.size(), 1u); // said once for this version of the file

    // Once the user mends it, the file is the settings again.
    writePlist(file, plist::Dictionary{{"vavedozavedavi.cursor_style.global", plist::Value("letterBadge")}});
    EXPECT_EQ(defaults.string("vavedozavedavi.cursor_style.global"), "letterBadge");
}

TEST_F(LinuxUserDefaultsTest, ASymbolicLinkIsWrittenThroughToItsTargetAndStaysALink) {
    // A dotfiles folder holding the real file, linked relatively and through a second link.
    const fs::path dotfiles = temp.path() / "dotfiles" / "vd";
    writePlist(dotfiles / "defaults.plist", plist::Dictionary{{"a", plist::Value(1)}});
    // current.plist is a relative link to defaults.plist in the same folder, and the settings file
    // is an absolute link to current.plist, so a write must follow two hops.
    fs::create_symlink("defaults.plist", dotfiles / "current.plist");
    fs::create_directories(file.parent_path());
    fs::create_symlink(dotfiles / "current.plist", file);

    // The new key is merged into the real file at the end of the chain, and both links stay links.
    ASSERT_TRUE(defaults.store("b", plist::Value(2)));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(dotfiles / "current.plist"));
    EXPECT_EQ(readPlistDictionary(dotfiles / "defaults.plist"),
              (plist::Dictionary{{"a", plist::Value(1)}, {"b", plist::Value(2)}}));
    // No temporary file left beside either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // A link to a file not there yet makes it there; a loop of links is not written.
    fs::remove(dotfiles / "defaults.plist");
    // With the final target missing, the chain still resolves and the file is created there
    // holding only the new key.
    ASSERT_TRUE(defaults.store("c", plist::Value(3)));
    EXPECT_EQ(readPlistDictionary(dotfiles / "defaults.plist"), (plist::Dictionary{{"c", plist::Value(3)}}));
    fs::remove(file);
    // A link pointing at itself forms a loop; the store fails and the link is left as it was.
    fs::create_symlink(file, file);
    EXPECT_FALSE(defaults.store("d", plist::Value(4)));
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(LinuxUserDefaultsTest, WriteFailureLeavesTheStoreAsItWas) {
    // A regular file where the folder should be: the folder cannot be made.
    writeBytes(temp.path() / ".config" / "VavedozaveDavi", "blocker");
    EXPECT_FALSE(defaults.store("k", plist::Value(1)));
    // After this failed store the key is not readable, and the blocking file keeps its bytes.
    EXPECT_FALSE(defaults.object("k"));
    EXPECT_EQ(readBytes(temp.path() / ".config" / "VavedozaveDavi"), "blocker");
}

// A change on disk is seen however little it changes: same size, the same second, even with
// the modification time put back as it was.
TEST_F(LinuxUserDefaultsTest, AChangeOfTheSameSizeInTheSameSecondIsSeen) {
    defaults.set("vavedozavedavi.primary_input_source_id", plist::Value("xkb:us"));
    ASSERT_EQ(defaults.string("vavedozavedavi.primary_input_source_id"), "xkb:us");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    std::string text = readBytes(file);
    // "xkb:us" and "xkb:ru" are both 6 characters, so the file keeps its size.
    text.replace(text.find("xkb:us"), 6, "xkb:ru");
    {
        // Opening with in|out does not truncate, so the bytes are overwritten in place in the same
        // file.
        std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
        inPlace.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Puts the access and modification times back to their values before the edit, so neither size
    // nor time reveals the change.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(defaults.string("vavedozavedavi.primary_input_source_id"), "xkb:ru");

    // Replaced by another file of the same size and times.
    text.replace(text.find("xkb:ru"), 6, "xkb:de");
    // A separate file with equal size and times is renamed over the original, so it differs only
    // in being another file.
    const fs::path other = file.string() + ".other";
    writeBytes(other, text);
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    fs::rename(other, file);
    EXPECT_EQ(defaults.string("vavedozavedavi.primary_input_source_id"), "xkb:de");
}

// Settings another user could have written are not the user's: they read as empty, each
// version of the file is reported once (it is not read again until it changes), and the
// first write keeps the file aside.
TEST_F(LinuxUserDefaultsTest, AFileAnotherUserOwnsOrCouldWriteIsRefusedAndReportedOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* report; // nothing when the file is the user's own
    };
    const uid_t nobody = 65534;
    // 0646 is writable by everyone and 0664 with a foreign group is writable by that group; 0664
    // with the user's own group is accepted and reads normally.
    const std::vector<Case> cases = {
        {"another owner", nobody, ::getegid(), 0644, "owned by another user"},
        {"writable by everyone", ::geteuid(), ::getegid(), 0646, "writable by other users"},
        {"writable by another group", ::geteuid(), nobody, 0664, "writable by other users"},
        {"writable by the user's own group", ::geteuid(), ::getegid(), 0664, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file.parent_path());
        writePlist(file, plist::Dictionary{{"k", plist::Value("planted")}});
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::vector<std::string> reports;
        LinuxUserDefaults watched{file};
        watched.setProblemReport([&](const std::string& line) { reports.push_back(line); });

        // Three reads of one unchanged refused file must produce a single report.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(watched.string("k"), c.report ? std::nullopt : std::optional<std::string>("planted"));
        if (!c.report) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        EXPECT_EQ(reports, std::vector<std::string>{"Settings file refused (" + std::string(c.report) +
                                                    "): " + file.string()});
        // The first write sets the refused file aside as .corrupt, keeping its planted content,
        // and the new value is then readable.
        ASSERT_TRUE(watched.store("mine", plist::Value(1)));
        EXPECT_EQ(readPlistDictionary(file.string() + ".corrupt"),
                  (plist::Dictionary{{"k", plist::Value("planted")}}));
        EXPECT_EQ(watched.integer("mine"), 1);
    }
}

TEST(LinuxUserDefaultsPathTest, ARelativeFileIsNeitherReadNorWritten) {
    // A relative path is refused both ways, and no folder is created for it.
    LinuxUserDefaults defaults{fs::path("relative/defaults.plist")};
    EXPECT_FALSE(defaults.store("k", plist::Value(1)));
    EXPECT_FALSE(defaults.object("k"));
    EXPECT_FALSE(fs::exists("relative"));
}

// --- preferences store -----------------------------------------------------------------

class LinuxPreferencesStoreTest : public ::testing::Test {
  protected:
    static constexpr const char* kDomain = "com.apple.universalaccess";
    TempDir temp;
    fs::path folder = temp.path() / "preferences";
    fs::path file = folder / "com.apple.universalaccess.plist";
    // Built directly on a folder, whereas the standard store in the next test derives its folder
    // from LinuxFolders.
    LinuxPreferencesStore store{folder};
};

TEST_F(LinuxPreferencesStoreTest, UsesThePreferencesFolderOfTheStandardFolders) {
    const LinuxFolders folders(Environment{{"HOME", temp.path().string()}});
    const LinuxPreferencesStore standard(folders);
    EXPECT_EQ(standard.domainFile(kDomain), folders.preferences() / "com.apple.universalaccess.plist");
}

TEST_F(LinuxPreferencesStoreTest, ChangesStayInMemoryUntilSynchronized) {
    // setAppValue changes memory only; no file exists until synchronize.
    store.setAppValue("cursorIsCustomized", plist::Value(true), kDomain);
    EXPECT_EQ(store.copyAppValue("cursorIsCustomized", kDomain), plist::Value(true));
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(store.synchronize(kDomain));
    EXPECT_EQ(readBytes(file).rfind("<?xml", 0), 0u);
    EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"cursorIsCustomized", plist::Value(true)}}));

    // A nullopt value removes the key in memory; the file keeps it until synchronize writes an
    // empty dictionary.
    store.setAppValue("cursorIsCustomized", std::nullopt, kDomain);
    EXPECT_FALSE(store.copyAppValue("cursorIsCustomized", kDomain));
    EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"cursorIsCustomized", plist::Value(true)}}));
    ASSERT_TRUE(store.synchronize(kDomain));
    EXPECT_EQ(readPlistDictionary(file), plist::Dictionary{});
}

TEST_F(LinuxPreferencesStoreTest, SynchronizeMergesWithChangesMadeElsewhereAndReloads) {
    writePlist(file, plist::Dictionary{{"cursorFill", plist::Value("red")}, {"other", plist::Value(1)}});
    EXPECT_EQ(store.copyAppValue("cursorFill", kDomain), plist::Value("red"));

    // Someone else changes a key we do not touch; we change another.
    writePlist(file, plist::Dictionary{{"cursorFill", plist::Value("red")}, {"other", plist::Value(2)}});
    // The pending removal of cursorFill is applied to the file's current content on synchronize,
    // so the other=2 written elsewhere survives the merge.
    store.setAppValue("cursorFill", std::nullopt, kDomain);
    // Reads come from the copy loaded earlier, which still says 1 until synchronize reloads it.
    EXPECT_EQ(store.copyAppValue("other", kDomain), plist::Value(1)); // cached until synchronize
    ASSERT_TRUE(store.synchronize(kDomain));

    EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"other", plist::Value(2)}}));
    EXPECT_EQ(store.copyAppValue("other", kDomain), plist::Value(2));

    LinuxPreferencesStore second{folder};
    EXPECT_EQ(second.copyAppValue("other", kDomain), plist::Value(2));
    second.setAppValue("other", plist::Value(3), kDomain);
    ASSERT_TRUE(second.synchronize(kDomain));
    // With nothing pending, synchronize only reloads, and that picks up the 3 written by the
    // second store.
    ASSERT_TRUE(store.synchronize(kDomain)); // nothing pending: a plain reload
    EXPECT_EQ(store.copyAppValue("other", kDomain), plist::Value(3));
}

TEST_F(LinuxPreferencesStoreTest, DomainsThatCouldLeaveTheFolderAreRefused) {
    const std::vector<std::string> domains = {
        "", "a/b", "..", "../escape", "com..x", "/abs", std::string("a\0b", 3)};
    for (const auto& domain : domains) {
        SCOPED_TRACE(domain);
        EXPECT_FALSE(LinuxPreferencesStore::isValidDomain(domain));
        store.setAppValue("k", plist::Value(1), domain);
        EXPECT_FALSE(store.copyAppValue("k", domain));
        EXPECT_FALSE(store.synchronize(domain));
    }
    // None of the refused domains created anything, neither the folder nor a file outside it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(temp.path() / "escape.plist"));
    EXPECT_TRUE(LinuxPreferencesStore::isValidDomain(kDomain));
}

TEST_F(LinuxPreferencesStoreTest, UnusableFileReadsEmptyAndIsMovedAsideOnlyWhenReplaced) {
    writeBytes(file, "garbage");
    EXPECT_FALSE(store.copyAppValue("cursorFill", kDomain));
    // Nothing is pending, so synchronize succeeds without touching the unusable file.
    ASSERT_TRUE(store.synchronize(kDomain)); // nothing pending: the file is left alone
    EXPECT_EQ(readBytes(file), "garbage");

    store.setAppValue("cursorIsCustomized", plist::Value(false), kDomain);
    // With a change pending, the unusable file is moved aside to .corrupt before the new
    // dictionary is written.
    ASSERT_TRUE(store.synchronize(kDomain));
    EXPECT_EQ(readBytes(folder / "com.apple.universalaccess.plist.corrupt"), "garbage");
    EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"cursorIsCustomized", plist::Value(false)}}));
}

TEST_F(LinuxPreferencesStoreTest, ADomainFileAnotherUserOwnsIsRefusedAndReported) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    writePlist(file, plist::Dictionary{{"cursorIsCustomized", plist::Value(true)}});
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    std::vector<std::string> reports;
    store.setProblemReport([&](const std::string& line) { reports.push_back(line); });
    EXPECT_FALSE(store.copyAppValue("cursorIsCustomized", kDomain));
    EXPECT_EQ(reports,
              std::vector<std::string>{"Settings file refused (owned by another user): " + file.string()});
}

TEST_F(LinuxPreferencesStoreTest, FailedSynchronizeKeepsTheChangesPendingForTheNextOne) {
    // A file where the folder should be makes the write fail, and the pending value stays
    // readable.
    writeBytes(folder, "blocker"); // a file where the folder should be
    store.setAppValue("cursorIsCustomized", plist::Value(false), kDomain);
    EXPECT_FALSE(store.synchronize(kDomain));
    EXPECT_EQ(store.copyAppValue("cursorIsCustomized", kDomain), plist::Value(false));

    fs::remove(folder);
    // Once the blocker is gone, the same pending change is written by the next synchronize.
    ASSERT_TRUE(store.synchronize(kDomain));
    EXPECT_EQ(readPlistDictionary(file), (plist::Dictionary{{"cursorIsCustomized", plist::Value(false)}}));
}

} // namespace
} // namespace vd
