/*
 * Sets up a test fixture that drives the cursor controller against the simulated window server.
 * Tests change `server` first, because the first call to `controller()` builds the runtime from
 * the server's resolver, then the cape store, then a controller that uses both. Later calls return
 * the same objects until `destroyController` drops the controller. The helpers read back what the
 * server recorded (calls per entry point, with cursor names and ids) and what `log` captured
 * (exact messages or prefixes). `TearDown` checks that the live-object count has returned to its
 * value when the fixture was constructed.
 */
#pragma once
// The cursor controller over the simulated window server: the runtime binding, a cape store in
// the test's temporary folder and the controller, each built on first use so that a test can
// steer the server (leave entry points out, change cursors, set the environment) before.

#include "capes/cursor_cape_store.h"
#include "engine/cgs_runtime.h"
#include "engine/system_cursor_controller.h"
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

// One shared constant, so that expected log lines and snapshot keys in every test spell this
// identifier the same way.
inline const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";

class ControllerTest : public SimTest {
  protected:
    // Set in the constructor, before any test body runs, so the variable is already in the
    // environment when `controller()` first builds the controller.
    ControllerTest() { platform.process().environment_["BADGEPOINT_VERBOSE"] = "1"; }

    // Every object the window server handed over was released.
    void TearDown() override { EXPECT_EQ(VDLiveObjectCount(), liveObjectsAtStart_); }

    // Built on first call from the server's resolver and an empty list, so omissions and outcomes
    // set on `server` beforehand apply to it; each later call returns the same instance.
    CGSRuntime& runtime() {
        if (!runtime_)
            runtime_.emplace(server.resolver(), std::vector<std::string>{});
        return *runtime_;
    }
    // Rooted in a "capes" folder under the test's temporary directory; tests that build their own
    // controllers share this one store.
    CursorCapeStore& capeStore() {
        if (!capeStore_)
            capeStore_.emplace(temp.path() / "capes");
        return *capeStore_;
    }
    // Calling this also builds the runtime and cape store if needed. Construction alone already
    // logs and calls the server (init, baseline capture, verification), which is why tests clear
    // `log` or the recorded calls before the step they check.
    SystemCursorController& controller() {
        if (!controller_)
            controller_ = std::make_unique<SystemCursorController>(runtime(), capeStore());
        return *controller_;
    }
    void destroyController() { controller_.reset(); }

    void setEnvironment(const std::string& name, const std::string& value) {
        platform.process().environment_[name] = value;
    }

    // Every test marker has the same look (system red fill, white text and border, diameter 18,
    // border width 1); only the text varies.
    static CursorMarker letterMarker(const std::string& text) {
        CursorMarker marker;
        marker.text = text;
        marker.fillColor = Color::systemRed();
        marker.textColor = Color::white();
        marker.borderColor = Color::white();
        marker.diameter = 18;
        marker.borderWidth = 1;
        return marker;
    }

    // The marker text is the language with its first character upper-cased, so "en" gives "En";
    // the cast to unsigned char keeps `toupper` defined for bytes above 127, and an empty language
    // gives empty text.
    bool applyLetter(const std::string& language, const std::string& style = "letterBadge") {
        std::string text = language;
        if (!text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return controller().apply(letterMarker(text), language, style);
    }

    // Runs every delayed pass that is still pending.
    void settle() { platform.scheduler().advance(1.0); }

    // Counts are over calls recorded since the server's last `clearCalls`, so they include
    // construction-time calls unless the test cleared them first.
    std::size_t callCount(const std::string& entryPoint) const { return server.callsTo(entryPoint).size(); }
    std::vector<std::string> cursorNamesOf(const std::string& entryPoint) const {
        std::vector<std::string> names;
        for (const auto& call : server.callsTo(entryPoint))
            names.push_back(call.cursorName);
        return names;
    }
    // Ids come back in call order, which lets tests drop a known-length prefix such as the hard
    // reset's sweep.
    std::vector<std::int32_t> cursorIDsOf(const std::string& entryPoint) const {
        std::vector<std::int32_t> ids;
        for (const auto& call : server.callsTo(entryPoint))
            ids.push_back(call.cursorID);
        return ids;
    }

    // Needs both the level and the whole message to match; `loggedMessage` ignores the level.
    bool logged(AppLog::Level level, const std::string& message) const {
        return log.contains(level, message);
    }
    bool loggedMessage(const std::string& message) const { return log.containsMessage(message); }
    // `rfind(prefix, 0) == 0` only looks for a match starting at position 0, so this is a pure
    // prefix test.
    bool loggedStartingWith(const std::string& prefix) const {
        const auto messages = log.messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    }
    std::vector<std::string> messagesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& m : log.messages())
            if (m.rfind(prefix, 0) == 0)
                found.push_back(m);
        return found;
    }

    // Order matters and lengths must match, so the same frames in a different order compare
    // unequal; two empty lists compare equal.
    static bool samePixels(const std::vector<Image>& a, const std::vector<Image>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!a[i].samePixels(b[i]))
                return false;
        return true;
    }

    // Takes the images of the sim's core cursor 0 and only overrides the reported size and hot
    // spot, so tests can report sizes (zero, huge, NaN, negative) that do not match the pixels.
    static cgs::CursorFrames framesOfSize(Size size, Point hotSpot) {
        auto frames = sim::SimWindowServer::makeCoreCursor(0);
        frames.size = size;
        frames.hotSpot = hotSpot;
        return frames;
    }

    // Public so tests can steer the simulated server and read the captured log directly.
    sim::SimWindowServer server;
    LogCapture log;

  private:
    // Members initialise in declaration order, so this count is taken after `server` and `log`
    // already exist.
    long liveObjectsAtStart_ = VDLiveObjectCount();
    std::optional<CGSRuntime> runtime_;
    std::optional<CursorCapeStore> capeStore_;
    // Declared last, so it is destroyed first, before the cape store and runtime it was built
    // from.
    std::unique_ptr<SystemCursorController> controller_;
};

} // namespace vd::test
