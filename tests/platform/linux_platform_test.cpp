// The Linux platform assembly: refused without an X display, its X connection served by the Qt
// loop under a private Xvfb, updates left to the package manager, and the executable found
// for launch at login.

#include "platform/linux/linux_login_items.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/package_manager_updater.h"
#include "platform/program_version.h"
#include "platform/qt/qt_application.h"
#include "platform/sim/sim_menu.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vd::test {
namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
  public:
    // Remembers the current value before overwriting it, so the destructor can put it back; a
    // variable that was unset is kept as nullopt and is unset again on destruction.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // A nullopt unsets the variable, while any string, even an empty one, sets it with overwrite,
    // so the "" case below leaves DISPLAY set but empty, which is distinct from unset.
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LinuxPlatformChoice, WithoutAnXDisplayThereIsNoPlatformAndAReason) {
    struct Case {
        std::optional<std::string> display;
        std::string problem;
    };
    // An unset DISPLAY and an empty one give the same reason; :4095 is a display the test expects
    // no server to answer, so the open itself fails.
    const std::vector<Case> cases{
        {std::nullopt, "no X display: DISPLAY is not set"},
        {"", "no X display: DISPLAY is not set"},
        {":4095", "cannot open the X display :4095"},
    };
    for (const auto& c : cases) {
        ScopedVariable display("DISPLAY", c.display);
        // Set to offscreen and checked after the call, so any change makeLinuxPlatform made to it
        // on failure would show.
        ScopedVariable qpa("QT_QPA_PLATFORM", "offscreen");
        std::string problem;
        bool madeWindowServer = false;
        // The factory only records that it ran; in every failing case it must not, so the window
        // server is built only after the display opened.
        auto desktop = makeLinuxPlatform({"VavedozaveDavi"}, problem, [&](X11Display&, GnomeShellCompanion&) {
            madeWindowServer = true;
            return std::unique_ptr<cgs::WindowServerBackend>();
        });
        EXPECT_EQ(desktop, nullptr);
        EXPECT_EQ(problem, c.problem);
        EXPECT_FALSE(madeWindowServer);
        EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen") << "Qt left alone";
    }
}

class LinuxPlatformDesktopTest : public XvfbTest {};

TEST_F(LinuxPlatformDesktopTest, KeyboardEventsOfTheDisplayReachTheProgramThroughTheQtLoop) {
    // Two layouts, so that group index 1 exists for the switch below.
    ASSERT_TRUE(server().setKeyboardLayouts("us,ru"));
    ScopedVariable display("DISPLAY", server().displayName());
    ScopedVariable qpa("QT_QPA_PLATFORM", "offscreen"); // the test's Qt application exists already
    std::string problem;
    X11Display* givenDisplay = nullptr;
    // The factory returns an empty backend, which is why windowServer() reads null below; the
    // display it is handed must be the one the desktop keeps.
    auto desktop = makeLinuxPlatform({"VavedozaveDavi"}, problem, [&](X11Display& d, GnomeShellCompanion&) {
        givenDisplay = &d;
        return std::unique_ptr<cgs::WindowServerBackend>();
    });
    ASSERT_TRUE(desktop) << problem;
    EXPECT_EQ(givenDisplay, &desktop->display());
    EXPECT_EQ(desktop->windowServer(), nullptr);
    // The scheduler and the application are both the Qt shell object itself, seen through
    // different base classes.
    EXPECT_EQ(&desktop->scheduler(), static_cast<Scheduler*>(&desktop->shell()));
    EXPECT_EQ(&desktop->application(), static_cast<Application*>(&desktop->shell()));
    EXPECT_EQ(desktop->loginItems().mechanism(), LoginItemMechanism::AutostartEntry);
    EXPECT_FALSE(desktop->updater().automaticallyChecksForUpdates());

    int changes = 0;
    desktop->inputSources().setSelectionChangedObserver([&] { ++changes; });
    // Another client switches the layout; nobody but the Qt loop reads this connection.
    auto user = X11Display::open(server().displayName());
    ASSERT_TRUE(user);
    // The driver works on the second connection, so the desktop's own connection only learns of
    // the switch through the Qt loop.
    X11InputDriver driver(*user);
    ASSERT_TRUE(driver.lockKeyboardGroup(1));
    // Flushes the request to the server before the loop runs, so the change is there to be seen.
    driver.sync();

    qt::QtApplication& shell = desktop->shell();
    // Runs the loop in 10 ms slices for up to 10 seconds of shell time, and stops as soon as the
    // observer has fired.
    const double deadline = shell.now() + 10;
    while (changes == 0 && shell.now() < deadline)
        shell.runFor(0.01);
    EXPECT_GT(changes, 0);
    const auto current = desktop->inputSources().copyCurrentKeyboardInputSource();
    ASSERT_TRUE(current);
    const auto id = current->property(InputSourceProperty::InputSourceID);
    ASSERT_TRUE(id && id->asString());
    EXPECT_NE(id->asString()->find("ru"), std::string::npos) << *id->asString();

    // Puts the keyboard back on the first layout.
    ASSERT_TRUE(driver.lockKeyboardGroup(0));
    driver.sync();
}

TEST(PackageManagerUpdates, NoAutomaticChecksAndTheCheckSaysWhereUpdatesComeFrom) {
    sim::SimAlerts alerts;
    PackageManagerUpdater updater(alerts);
    // Neither starting nor a background check may raise an alert; only the explicit check below
    // shows one.
    updater.startUpdater();
    updater.checkForUpdatesInBackground();
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(alerts.messages.empty());

    updater.checkForUpdates();
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0].messageText, "Check for Updates");
    // This test runs from the build folder, as the program does before it is installed.
    const std::string& text = alerts.messages[0].informativeText;
    // rfind at position 0 is a prefix test: the text must begin with the program name, its version
    // and the build-folder wording.
    EXPECT_EQ(
        text.rfind(std::string("VavedozaveDavi ") + programVersion() + " runs from the build folder", 0), 0u)
        << text;
    EXPECT_EQ(alerts.messages[0].style, AlertStyle::Informational);
}

TEST(LinuxLoginItems, TheExecutableIsWhereProcSelfExePoints) {
    const auto executable = LinuxLoginItems().executablePath();
    ASSERT_TRUE(executable);
    EXPECT_TRUE(executable->is_absolute());
    EXPECT_TRUE(std::filesystem::equivalent(*executable, "/proc/self/exe"));

    struct Case {
        std::string target;
        std::optional<std::filesystem::path> executable;
    };
    // A trailing " (deleted)" is stripped and spaces inside the path are kept; a target that is
    // only the suffix, a relative name or an empty string gives no executable.
    const std::vector<Case> cases{
        {"/usr/bin/VavedozaveDavi", "/usr/bin/VavedozaveDavi"},
        {"/usr/bin/VavedozaveDavi (deleted)", "/usr/bin/VavedozaveDavi"},
        {"/opt/a b/VavedozaveDavi", "/opt/a b/VavedozaveDavi"},
        {" (deleted)", std::nullopt},
        {"VavedozaveDavi", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxLoginItems::executableFromLinkTarget(c.target), c.executable) << c.target;
}

} // namespace
} // namespace vd::test
