// Launch at login against real files in a temporary home: the XDG autostart entry and the
// launchd agent, toggled from the menu, with the check mark read back from the file system.

#include "app/autostart_entry.h"
#include "app/launch_agent.h"
#include "app/menu_model.h"
#include "platform/files.h"
#include "platform/property_list.h"
#include "tests/app/tray_app_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using Level = AppLog::Level;

std::string readText(const fs::path& path) {
    const auto bytes = files::readAll(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// An entry as earlier versions wrote it (no key of its own), for a program installed elsewhere.
const std::string kEarlierEntry = "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=VavedozaveDavi\n"
                                  "Comment=Shows the keyboard language on the mouse pointer\n"
                                  "Exec=\"/old/place/VavedozaveDavi\"\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n"
                                  "X-GNOME-AutoRestart=false\n";

class LaunchAtLoginTest : public TrayAppTest {
  protected:
    fs::path autostartFile() {
        return platform.folders().configuration() / "autostart" / "com.badgepoint.free.desktop";
    }
    fs::path agentFile() {
        return platform.folders().home() / "Library" / "LaunchAgents" / "com.badgepoint.free.plist";
    }
    bool isChecked() {
        const auto& menu = platform.menus().lastMenu();
        return menu && menu->items.at(menu_model::kLaunchAtLoginIndex).isChecked;
    }
    void toggle() { ASSERT_TRUE(platform.menus().choose({"Launch at Login"})); }
    sim::SimLoginItems& host() { return platform.loginItems(); }
};

TEST_F(LaunchAtLoginTest, AutostartEntryIsWrittenAndRemovedAndTheCheckMarkFollows) {
    host().executable = "/opt/Vavedozave Davi/bin/VavedozaveDavi";
    launch();
    EXPECT_FALSE(isChecked());
    EXPECT_FALSE(fs::exists(autostartFile().parent_path()));

    toggle();
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login enabled"));
    EXPECT_TRUE(isChecked());
    EXPECT_EQ(readText(autostartFile()), "[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=VavedozaveDavi\n"
                                         "Comment=Shows the keyboard language on the mouse pointer\n"
                                         "Exec=\"/opt/Vavedozave Davi/bin/VavedozaveDavi\"\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         "X-GNOME-AutoRestart=false\n"
                                         "X-VavedozaveDavi-Autostart=true\n");

    toggle();
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login disabled"));
    EXPECT_FALSE(isChecked());
    EXPECT_FALSE(fs::exists(autostartFile()));
}

TEST_F(LaunchAtLoginTest, TheToggleFollowsTheFileNotTheCheckMark) {
    writeText(autostartFile(), kEarlierEntry);
    launch();
    EXPECT_TRUE(isChecked()) << "set up from the file system";

    // Removed by hand while the menu shows the check mark: the toggle installs it again.
    fs::remove(autostartFile());
    toggle();
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login enabled"));
    EXPECT_TRUE(isChecked());
    EXPECT_NE(readText(autostartFile()).find("Exec=\"/usr/bin/VavedozaveDavi\"\n"), std::string::npos);
}

TEST_F(LaunchAtLoginTest, InstallingOverAnEarlierVersionsEntryReplacesIt) {
    writeText(autostartFile(), kEarlierEntry);
    writeText(autostartFile().parent_path() / "unrelated.desktop", "keep me");
    launch();
    app->installLaunchAgent();
    EXPECT_NE(readText(autostartFile()).find("Exec=\"/usr/bin/VavedozaveDavi\"\n"), std::string::npos);
    EXPECT_EQ(readText(autostartFile().parent_path() / "unrelated.desktop"), "keep me");
    // Only the entry itself is there besides: the atomic write left nothing behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(autostartFile().parent_path()))
        ++files;
    EXPECT_EQ(files, 2u);
}

// An entry the program did not write at its path (the user's own, a dotfiles link to it, an
// entry of the program edited by hand) is not the setting: shown off, and a click neither
// removes nor replaces it.
TEST_F(LaunchAtLoginTest, AForeignEntryIsShownOffAndKeptByAClick) {
    const fs::path dotfiles = platform.folders().home() / "dotfiles" / "mine.desktop";
    const std::string own = "[Desktop Entry]\nType=Application\nExec=/usr/bin/VavedozaveDavi --mine\n";
    const std::vector<std::pair<std::string, std::function<void()>>> entries = {
        {"a link to the user's own entry",
         [&] {
             writeText(dotfiles, own);
             fs::create_symlink(dotfiles, autostartFile());
         }},
        {"a link to an entry the program wrote",
         [&] {
             writeText(dotfiles, kEarlierEntry);
             fs::create_symlink(dotfiles, autostartFile());
         }},
        {"the user's own file", [&] { writeText(autostartFile(), own); }},
        {"the program's entry edited by hand",
         [&] { writeText(autostartFile(), kEarlierEntry + "Hidden=true\n"); }},
    };
    for (const auto& [what, place] : entries) {
        SCOPED_TRACE(what);
        fs::remove_all(autostartFile().parent_path());
        fs::remove_all(dotfiles.parent_path());
        fs::create_directories(autostartFile().parent_path());
        place();
        const std::string before = readText(autostartFile());
        if (!app) {
            launch();
            EXPECT_FALSE(isChecked()) << "set up from the file system";
        }
        toggle(); // asks to enable: the entry is kept
        EXPECT_FALSE(isChecked());
        EXPECT_EQ(fs::is_symlink(autostartFile()), what.rfind("a link", 0) == 0);
        EXPECT_EQ(readText(autostartFile()), before);
        EXPECT_TRUE(
            log.containsMessage("Launch at Login: " + autostartFile().string() +
                                " is a file this program did not write (or a link); it is left as it is"));
    }
}

TEST_F(LaunchAtLoginTest, AnUnwritableFolderLeavesTheCheckMarkOffAndTheProgramRunning) {
    // A file where the autostart folder belongs: neither the folder nor the entry can be made
    // (this holds for every user, root included).
    writeText(platform.folders().configuration() / "autostart", "not a folder");
    launch();
    toggle();
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login enabled"));
    EXPECT_FALSE(isChecked());
    // The program carries on: the next toggle tries again, and the menu still works.
    toggle();
    EXPECT_FALSE(isChecked());
    EXPECT_TRUE(platform.menus().choose({"Reapply for current language"}));
    EXPECT_TRUE(log.containsMessage("Manual reapply requested from tray menu"));
}

TEST_F(LaunchAtLoginTest, WithoutAKnownExecutableNothingIsWritten) {
    host().executable.reset();
    launch();
    toggle();
    EXPECT_FALSE(isChecked());
    EXPECT_FALSE(fs::exists(autostartFile()));
    // The folder was still made, as for any enabling.
    EXPECT_TRUE(fs::is_directory(autostartFile().parent_path()));
}

TEST(AutostartEntryExec, PathsAreQuotedForTheExecKey) {
    struct Case {
        std::string path;
        std::optional<std::string> value;
    };
    const std::vector<Case> cases{
        {"/usr/bin/VavedozaveDavi", R"("/usr/bin/VavedozaveDavi")"},
        {"/opt/My App/bin/x", R"("/opt/My App/bin/x")"},
        {"/opt/Приложение/x", R"("/opt/Приложение/x")"},
        // ", `, $ and \ get a backslash inside the quotes; then every backslash is doubled.
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b", R"("/a\\`b")"},
        {"/a$HOME", R"("/a\\$HOME")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        // A percent sign would start a field code.
        {"/100%/x", R"("/100%%/x")"},
        {"/a'b;c&d|e", R"("/a'b;c&d|e")"},
        // Refused: not absolute, control characters, not UTF-8.
        {"bin/VavedozaveDavi", std::nullopt},
        {"", std::nullopt},
        {"/a\nb", std::nullopt},
        {"/a\tb", std::nullopt},
        {"/a\x7f", std::nullopt},
        {"/a\xff", std::nullopt},
        {"/a\xc3", std::nullopt},
        {"/a\xc0\xaf", std::nullopt},     // overlong "/"
        {"/a\xed\xa0\x80", std::nullopt}, // a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutostartEntry::execValue(c.path), c.value) << c.path;
}

TEST_F(LaunchAtLoginTest, LaunchAgentIsAnXmlPropertyListWithExactlyFourKeys) {
    host().kind = LoginItemMechanism::LaunchAgent;
    host().executable = "/Applications/VavedozaveDavi.app/Contents/MacOS/VavedozaveDavi";
    launch();
    EXPECT_FALSE(fs::exists(agentFile().parent_path()));
    toggle();
    EXPECT_TRUE(isChecked());
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login enabled"));

    const auto bytes = files::readAll(agentFile());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 5), "<?xml");
    plist::Format format = plist::Format::Binary;
    const auto agent = plist::decode(*bytes, &format);
    ASSERT_TRUE(agent);
    EXPECT_EQ(format, plist::Format::Xml);
    const plist::Dictionary expected{
        {"Label", plist::Value("com.badgepoint.free")},
        {"ProgramArguments", plist::Value(plist::Array{plist::Value(
                                 "/Applications/VavedozaveDavi.app/Contents/MacOS/VavedozaveDavi")})},
        {"RunAtLoad", plist::Value(true)},
        {"KeepAlive", plist::Value(false)},
    };
    EXPECT_EQ(*agent, plist::Value(expected));

    toggle();
    EXPECT_FALSE(fs::exists(agentFile()));
    EXPECT_FALSE(isChecked());
    EXPECT_TRUE(log.contains(Level::Info, "Launch at Login disabled"));
}

TEST_F(LaunchAtLoginTest, LaunchAgentReplacesAnOldFileAndFallsBackToTheBundleExecutable) {
    host().kind = LoginItemMechanism::LaunchAgent;
    host().executable.reset();
    host().bundle = "/Applications/VavedozaveDavi.app";
    writeText(agentFile(), "<plist>old</plist>");
    launch();
    EXPECT_TRUE(isChecked());
    toggle(); // off
    toggle(); // on again, written afresh
    const auto agent = plist::decode(*files::readAll(agentFile()));
    ASSERT_TRUE(agent);
    const plist::Value* arguments = agent->find("ProgramArguments");
    ASSERT_TRUE(arguments && arguments->asArray());
    ASSERT_EQ(arguments->asArray()->size(), 1u);
    EXPECT_EQ(*(*arguments->asArray())[0].asString(),
              "/Applications/VavedozaveDavi.app/Contents/MacOS/VavedozaveDavi");

    // Neither an executable nor a bundle: nothing can be written.
    host().bundle.reset();
    toggle(); // off
    toggle();
    EXPECT_FALSE(fs::exists(agentFile()));
    EXPECT_FALSE(isChecked());
}

TEST(LoginItemFilePaths, AreNothingWithoutAnAbsoluteFolder) {
    sim::SimFolders folders;
    folders.root = "relative";
    sim::SimLoginItems host;
    EXPECT_EQ(AutostartEntry(folders, host).path(), std::nullopt);
    EXPECT_EQ(LaunchAgent(folders, host).path(), std::nullopt);
    EXPECT_FALSE(AutostartEntry(folders, host).exists());
    AutostartEntry(folders, host).install(); // writes nothing relative to the working directory
    EXPECT_FALSE(fs::exists("relative"));
}

} // namespace
} // namespace vd::test
