// The Debian package as a user gets it: built from this build folder with CPack, unpacked into
// a fresh root with dpkg -x, checked by the validators a distribution runs (lintian,
// desktop-file-validate, appstreamcli), and the installed program run from its installed path
// on a private virtual display with a fresh home: the badge on screen, the own arrow back after
// SIGTERM. The package is built once for the whole run.

#include <string>

namespace vd::test {
// The installed program, unpacked from the package on first use.
std::string installedProgramPath();
} // namespace vd::test

#include "platform/desktop/kwin_script_companion.h"
#include "tests/e2e/program_on_screen.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vd::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "com.vavedozavedavi.VavedozaveDavi";

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` through the shell with its output in `log`; its exit status (-1 when it did
// not exit normally).
int shell(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The package, built and unpacked once.
class InstalledPackage {
  public:
    static InstalledPackage& shared() {
        static InstalledPackage package;
        return package;
    }
    ~InstalledPackage() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    const std::string& problem() const { return problem_; }
    const fs::path& deb() const { return deb_; }
    const fs::path& root() const { return root_; }
    fs::path program() const { return root_ / "usr/bin/VavedozaveDavi"; }
    const fs::path& folder() const { return folder_; }

  private:
    InstalledPackage() {
        std::string pattern = (fs::temp_directory_path() / "vd-package-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            problem_ = "cannot make a temporary folder";
            return;
        }
        folder_ = pattern;
        const fs::path out = folder_ / "out";
        const fs::path log = folder_ / "cpack.log";
        if (shell("cpack --config '" VD_BUILD_DIR "/CPackConfig.cmake' -G DEB -B '" + out.string() + "'",
                  log) != 0) {
            problem_ = "cpack failed:\n" + readText(log);
            return;
        }
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".deb")
                deb_ = entry.path();
        if (deb_.empty()) {
            problem_ = "cpack made no .deb:\n" + readText(log);
            return;
        }
        root_ = folder_ / "root";
        if (shell("dpkg -x '" + deb_.string() + "' '" + root_.string() + "'", folder_ / "dpkg.log") != 0)
            problem_ = "dpkg -x failed:\n" + readText(folder_ / "dpkg.log");
    }

    std::string problem_;
    fs::path folder_;
    fs::path deb_;
    fs::path root_;
};

} // namespace

std::string installedProgramPath() {
    return InstalledPackage::shared().program().string();
}

} // namespace vd::test

namespace vd::test {
namespace {

TEST(InstalledPackage, HoldsTheFilesAndPassesTheValidators) {
    const InstalledPackage& package = InstalledPackage::shared();
    ASSERT_EQ(package.problem(), "");
    const fs::path root = package.root();
    const fs::path share = root / "usr/share";
    for (const fs::path& file :
         {root / "usr/bin/VavedozaveDavi", share / "applications" / (std::string(kAppId) + ".desktop"),
          share / "metainfo" / (std::string(kAppId) + ".metainfo.xml"),
          share / "man/man1/VavedozaveDavi.1.gz", share / "doc/vavedozavedavi/copyright",
          share / "gnome-shell/extensions/vavedozavedavi@vavedozavedavi.com/metadata.json",
          share / "gnome-shell/extensions/vavedozavedavi@vavedozavedavi.com/extension.js",
          share / "gnome-shell/extensions/vavedozavedavi@vavedozavedavi.com/__init__.js",
          share / "gnome-shell/extensions/vavedozavedavi@vavedozavedavi.com/companion.js",
          share / "kwin/scripts/vavedozavedavi/metadata.json",
          share / "kwin/scripts/vavedozavedavi/contents/ui/main.qml",
          share / "kwin/scripts/vavedozavedavi/contents/ui/Badge.qml",
          share / "vavedozavedavi/kwin-script/install-for-user.sh",
          share / "vavedozavedavi/kwin-script/Badge.qml",
          share / "vavedozavedavi/kwin-script/plasma5/metadata.json",
          share / "vavedozavedavi/kwin-script/plasma5/contents/ui/main.qml",
          share / "vavedozavedavi/kwin-script/plasma6/metadata.json",
          share / "vavedozavedavi/kwin-script/plasma6/contents/ui/main.qml"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(
            fs::is_regular_file(share / "icons/hicolor" / size / "apps" / (std::string(kAppId) + ".png")))
            << size;
    bool hasLibrary = false;
    for (const auto& entry : fs::recursive_directory_iterator(root / "usr/lib"))
        hasLibrary |= entry.path().filename() == "libvdwindowserver.so";
    EXPECT_TRUE(hasLibrary);

    // The shared-library dependencies were computed (Qt and X libraries among them).
    const fs::path control = package.folder() / "depends.txt";
    ASSERT_EQ(shell("dpkg-deb -f '" + package.deb().string() + "' Depends", control), 0);
    const std::string depends = readText(control);
    for (const char* library : {"libqt6gui6", "libx11-6", "libc6", "iso-codes"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    // Run from where it is installed, with no library path: the run path finds the library.
    const fs::path version = package.folder() / "version.txt";
    EXPECT_EQ(shell("env -u LD_LIBRARY_PATH '" + package.program().string() + "' --version", version), 0)
        << readText(version);
    EXPECT_EQ(readText(version), std::string("VavedozaveDavi ") + VD_EXPECTED_VERSION + "\n");

    // The catalogues of the user's languages, found from where the program is installed.
    for (const char* language :
         {"ar", "de", "es", "fr", "he", "ja", "ko", "pl", "pt_BR", "ru", "tr", "uk", "zh_CN", "zh_TW"})
        EXPECT_TRUE(fs::is_regular_file(share / "vavedozavedavi/translations" /
                                        (std::string("vavedozavedavi_") + language + ".qm")))
            << language;
    const fs::path help = package.folder() / "help.txt";
    EXPECT_EQ(shell("env -u LD_LIBRARY_PATH -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 '" +
                        package.program().string() + "' --help",
                    help),
              0);
    EXPECT_EQ(readText(help).rfind("Aufruf: VavedozaveDavi [--help] [--version]\n", 0), 0u) << readText(help);

    // The KWin script's installer for one user: named by the program's message on a missing
    // script, and it installs a script the program then finds (into a fresh home, with no session
    // bus to turn it on through).
    const fs::path installer = share / "vavedozavedavi/kwin-script/install-for-user.sh";
    EXPECT_EQ(kwinScriptInstaller(package.program()), installer.string());
    const fs::path userHome = package.folder() / "kwin-user";
    const fs::path dataHome = userHome / ".local/share";
    const fs::path installed = package.folder() / "kwin-install.txt";
    EXPECT_EQ(shell("env -i PATH=/usr/bin:/bin HOME='" + userHome.string() + "' XDG_CONFIG_HOME='" +
                        (userHome / ".config").string() +
                        "' DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent '" + installer.string() + "'",
                    installed),
              0)
        << readText(installed);
    const std::string home = userHome.string();
    const std::string noSystemFolders = (package.folder() / "none").string();
    EXPECT_TRUE(isKwinScriptInstalled(nullptr, &home, &noSystemFolders)) << readText(installed);
    for (const char* file : {"metadata.json", "contents/ui/main.qml", "contents/ui/Badge.qml"})
        EXPECT_TRUE(fs::is_regular_file(dataHome / "kwin/scripts/vavedozavedavi" / file)) << file;

    struct Validator {
        std::string command;
        const char* name;
    };
    const std::vector<Validator> validators{
        {"desktop-file-validate '" + (share / "applications" / (std::string(kAppId) + ".desktop")).string() +
             "'",
         "desktop-file-validate"},
        {"appstreamcli validate --no-net --pedantic '" +
             (share / "metainfo" / (std::string(kAppId) + ".metainfo.xml")).string() + "'",
         "appstreamcli"},
        {"lintian --tag-display-limit 0 '" + package.deb().string() + "'", "lintian"},
        {"(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z '" +
             (share / "man/man1/VavedozaveDavi.1.gz").string() + "' >/dev/null)",
         "man"},
    };
    for (const Validator& validator : validators) {
        if (!XvfbServer::isInstalled(validator.name)) {
            ADD_FAILURE() << validator.name << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        const fs::path log = package.folder() / (std::string(validator.name) + ".log");
        const int status = shell(validator.command, log);
        const std::string output = readText(log);
        EXPECT_EQ(status, 0) << validator.name << ":\n" << output;
        // lintian's errors start with "E:"; desktop-file-validate's and man's warnings too
        // count.
        EXPECT_EQ(output.find("E: "), std::string::npos) << validator.name << ":\n" << output;
        if (std::string(validator.name) != "lintian" && std::string(validator.name) != "appstreamcli") {
            EXPECT_EQ(output, "") << validator.name;
        }
    }
}

TEST_F(ProgramOnScreenTest, TheInstalledProgramShowsTheBadgeAndSigtermPutsTheOwnArrowBack) {
    ASSERT_EQ(InstalledPackage::shared().problem(), "");
    environment.push_back("LD_LIBRARY_PATH=");
    auto program = launchUntilBadged();
    stopWith(*program, SIGTERM, "SIGTERM");
}

} // namespace
} // namespace vd::test
