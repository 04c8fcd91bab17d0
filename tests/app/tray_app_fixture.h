/*
 * Base fixture for tray app tests over the simulated platform. TrayAppInspector returns references
 * to the application's timer, pending target, window and last-seen fields so that tests can read
 * them, and can plant a pending target or watchdog time. TrayAppTest adds four layouts and verbose
 * logging. makeApp binds the runtime to the window server and builds the app unlaunched; launch
 * adds the finish-launching step. Query helpers search the captured log by prefix or exact
 * message.
 */
#pragma once
// A tray application over the simulated platform and window server, with four keyboard
// layouts, and access to its private state.

#include "app/badgepoint_tray_app.h"
#include "capes/cursor_cape_store.h"
#include "engine/cgs_runtime.h"
#include "platform/sim/sim_window_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd::test {

struct TrayAppInspector {
    using App = BadgepointTrayApp;
    // Returns a mutable reference, so tests can plant a pending target, as the auto-return tests
    // do.
    static std::optional<std::string>& pendingTarget(App& a) { return a.pendingAutoReturnTargetSourceID_; }
    static double& watchdogSuppressedUntil(App& a) { return a.watchdogSuppressedUntil_; }
    static std::optional<std::int32_t>& lastObservedCursorSeed(App& a) { return a.lastObservedCursorSeed_; }
    static const std::optional<std::string>& lastLanguageCode(const App& a) { return a.lastLanguageCode_; }
    static const std::optional<std::string>& lastInputSourceID(const App& a) { return a.lastInputSourceID_; }
    static const std::optional<Scheduler::TaskId>& pollTimer(const App& a) { return a.inputSourcePollTimer_; }
    static const std::optional<Scheduler::TaskId>& returnTimer(const App& a) {
        return a.primaryLayoutReturnTimer_;
    }
    static const std::optional<Scheduler::TaskId>& watchdogTimer(const App& a) {
        return a.cursorSeedWatchdogTimer_;
    }
    static const std::optional<double>& windowStartedAt(const App& a) {
        return a.primaryLayoutReturnWindowStartedAt_;
    }
    static const std::optional<std::string>& windowSourceID(const App& a) {
        return a.primaryLayoutReturnSourceID_;
    }
    static const std::vector<Scheduler::TaskId>& stabilizationItems(const App& a) {
        return a.stabilizationReapplyWorkItems_;
    }
};

class TrayAppTest : public SimTest {
  protected:
    TrayAppTest() {
        // The launch log line in the refresh tests shows verbose=true from this variable.
        platform.process().environment_["BADGEPOINT_VERBOSE"] = "1";
        auto& sources = platform.inputSources();
        sources.addKeyboardLayout("xkb:us", "English (US)", {"en"});
        sources.addKeyboardLayout("xkb:ru", "Russian", {"ru"});
        sources.addKeyboardLayout("xkb:de", "German", {"de"});
        // Shares language en with xkb:us, so switching between them changes the source but not the
        // language.
        sources.addKeyboardLayout("xkb:us-intl", "English (intl.)", {"en"});
    }

    // Binds the runtime (after the test chose what the window server leaves out) and builds
    // the application, not launched.
    BadgepointTrayApp& makeApp() {
        // Built here and not in the constructor, so window-server omissions made earlier in the
        // test take effect.
        runtime = std::make_unique<CGSRuntime>(server.resolver(), std::vector<std::string>{});
        // No cape folder: every save and load fails at once, so an apply always decorates.
        capeStore = std::make_unique<CursorCapeStore>(std::nullopt);
        // The app is given the runtime and the cape store; members are destroyed in reverse order
        // of declaration, so app goes before the two objects it was given.
        app = std::make_unique<BadgepointTrayApp>(*runtime, capeStore.get());
        return *app;
    }
    BadgepointTrayApp& launch() {
        makeApp();
        app->applicationDidFinishLaunching();
        return *app;
    }

    sim::SimScheduler& clock() { return platform.scheduler(); }
    void switchQuietly(const std::string& id) { ASSERT_TRUE(platform.inputSources().switchTo(id, false)); }
    void switchWithNotification(const std::string& id) {
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(platform.inputSources().switchTo(id, true));
    }
    void setPrimary(const std::string& id, std::int64_t delay) {
        platform.userDefaults().values[CursorPreferences::kPrimaryInputSourceIDKey] = plist::Value(id);
        platform.userDefaults().values[CursorPreferences::kPrimaryInputSourceReturnDelayKey] =
            plist::Value(delay);
    }
    void setStyle(CursorStyle style) {
        platform.userDefaults().values[CursorPreferences::kGlobalStyleKey] =
            plist::Value(std::string(rawValue(style)));
    }

    // Messages that start with `prefix`, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& m : log.messages())
            if (m.rfind(prefix, 0) == 0)
                found.push_back(m);
        return found;
    }
    std::size_t count(const std::string& prefix) const { return linesStartingWith(prefix).size(); }
    // The position of the first message equal to `message`, or -1.
    long indexOf(const std::string& message) const {
        const auto all = log.messages();
        const auto it = std::find(all.begin(), all.end(), message);
        // Returns the first match, so repeated messages report their earliest position.
        return it == all.end() ? -1 : static_cast<long>(it - all.begin());
    }

    using Peek = TrayAppInspector;

    // Declared first, so the log outlives the app and the runtime when the fixture is torn down.
    LogCapture log;
    sim::SimWindowServer server;
    std::unique_ptr<CGSRuntime> runtime;
    std::unique_ptr<CursorCapeStore> capeStore;
    std::unique_ptr<BadgepointTrayApp> app;
};

} // namespace vd::test
