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
    // The build-folder case below expects its wording only with this CMakeCache.txt beside the
    // executable, and it gets that wording even though isFromPackage is true.
    std::ofstream(build / "CMakeCache.txt") << "# cache\n";

    struct Case {
        fs::path executable;
        bool isFromPackage;
        std::string expected;
    };
    // Each case pairs an executable path and the package answer with the start of the expected
    // text; the last one shows that an empty path gives the unknown-place wording even with
    // isFromPackage true.
    const std::vector<Case> cases{
        {build / "VavedozaveDavi", true,
         "VavedozaveDavi 2.1.0 runs from the build folder " + build.string() + "."},
        {"/usr/bin/VavedozaveDavi", true,
         "VavedozaveDavi 2.1.0 is installed from the Debian package \"vavedozavedavi\"."},
        {"/opt/vd/bin/VavedozaveDavi", false,
         "VavedozaveDavi 2.1.0 runs from /opt/vd/bin/VavedozaveDavi, not from a package."},
        {"", true, "VavedozaveDavi 2.1.0 runs from an unknown place"},
    };
    for (const Case& c : cases) {
        const std::string text =
            PackageManagerUpdater::installationText("2.1.0", c.executable, c.isFromPackage);
        // rfind at position 0 can match only at the start, so this is a prefix test: the text may
        // go on after the expected part, which the unknown-place case, ending without a full stop,
        // relies on.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
    }
}

// dpkg-query's answer names the package only when the package installed that very path.
TEST(PackageManagerUpdater, ReadsDpkgQuerysAnswer) {
    const fs::path executable = "/usr/bin/VavedozaveDavi";
    // In these cases true needs a line holding exactly the executable's path whose package list
    // names "vavedozavedavi", alone, with an architecture suffix such as ":amd64", or after other
    // names. A diversion line, the name with a suffix, the path with a suffix, the name on another
    // line, empty output and no output all give false.
    const struct {
        std::optional<std::string> output;
        bool isFromPackage;
    } cases[] = {
        {"vavedozavedavi: /usr/bin/VavedozaveDavi\n", true},
        {"vavedozavedavi:amd64: /usr/bin/VavedozaveDavi\n", true},
        {"other, vavedozavedavi: /usr/bin/VavedozaveDavi\n", true},
        {"diversion by other from: /usr/bin/VavedozaveDavi\n", false},
        {"vavedozavedavi: /usr/bin\nother: /usr/bin/VavedozaveDavi\n", false},
        {"vavedozavedavi-extra: /usr/bin/VavedozaveDavi\n", false},
        {"vavedozavedavi: /usr/bin/VavedozaveDavi.old\n", false},
        {"", false},
        {std::nullopt, false}, // dpkg-query failed, timed out or is not there
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageManagerUpdater::isFromPackage(c.output, executable), c.isFromPackage)
            << c.output.value_or("<nothing>");
    // The "--" ends dpkg-query's options, so the path is read as the search pattern even if it
    // begins with a dash.
    EXPECT_EQ(PackageManagerUpdater::packageQuery(executable),
              (std::vector<std::string>{"dpkg-query", "--search", "--", "/usr/bin/VavedozaveDavi"}));
}

} // namespace
} // namespace vd
