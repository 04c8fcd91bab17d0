// "Check for Updates..." on Linux names the version and how the program was installed.

#include "platform/linux/package_manager_updater.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vd {
namespace {

namespace fs = std::filesystem;

TEST(PackageManagerUpdater, NamesTheVersionAndHowItWasInstalled) {
    test::TempDir temp;
    const fs::path build = temp.path() / "build";
    fs::create_directories(build);
    std::ofstream(build / "CMakeCache.txt") << "# cache\n";
    const fs::path database = temp.path() / "dpkg";
    fs::create_directories(database);
    std::ofstream(database / "vavedozavedavi.list") << "/.\n/usr\n/usr/bin\n/usr/bin/VavedozaveDavi\n";

    struct Case {
        fs::path executable;
        std::string expected;
    };
    const std::vector<Case> cases{
        {build / "VavedozaveDavi", "VavedozaveDavi 2.1.0 runs from the build folder " + build.string() + "."},
        {"/usr/bin/VavedozaveDavi",
         "VavedozaveDavi 2.1.0 is installed from the Debian package \"vavedozavedavi\"."},
        {"/opt/vd/bin/VavedozaveDavi",
         "VavedozaveDavi 2.1.0 runs from /opt/vd/bin/VavedozaveDavi, not from a package."},
        {"", "VavedozaveDavi 2.1.0 runs from an unknown place"},
    };
    for (const Case& c : cases) {
        const std::string text = PackageManagerUpdater::installationText("2.1.0", c.executable, database);
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
    }
    // Without the package's file list nothing counts as the package.
    EXPECT_EQ(
        PackageManagerUpdater::installationText("2.1.0", "/usr/bin/VavedozaveDavi", temp.path() / "none")
            .find("Debian package"),
        std::string::npos);
}

} // namespace
} // namespace vd
