// Restoring the original cursors: the baseline under every identifier, the arrow on screen,
// the user's scale, and the result when parts of it cannot be done.

#include "tests/engine/system_cursor_controller_fixture.h"

namespace vd {
namespace {

using Level = AppLog::Level;
using ShownKind = sim::SimWindowServer::ShownKind;
using test::kGlobalCurrent;

// Uses the shared fixture unchanged; each test calls `restoreOriginal` and checks the server's
// state afterwards.
class SystemCursorRestoreTest : public test::ControllerTest {};

// The user's scale of 1.5 is raised to 1.62 by the apply and its delayed passes; the restore must
// bring back 1.5 along with every baseline picture.
TEST_F(SystemCursorRestoreTest, RestoreBringsBackTheBaselineEverywhereAndTheUsersScale) {
    server.scale = 1.5f;
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    settle();
    ASSERT_FLOAT_EQ(server.scale, 1.62f);
    server.clearCalls();
    log.clear();

    ASSERT_TRUE(c.restoreOriginal());

    const auto& baseline = c.baselineSnapshots();
    std::size_t restored = 0;
    // Every baseline identifier must be registered again with its captured first image, size and
    // hot spot; each match adds one to the expected restore count.
    for (const auto& [identifier, snapshot] : baseline) {
        ASSERT_EQ(server.registeredCursors.count(identifier), 1u) << identifier;
        const auto& registered = server.registeredCursors.at(identifier);
        EXPECT_TRUE(registered.images.front().samePixels(snapshot.images.front())) << identifier;
        EXPECT_EQ(registered.size, snapshot.size) << identifier;
        EXPECT_EQ(registered.hotSpot, snapshot.hotSpot) << identifier;
        ++restored;
    }
    // Animated cursors are never decorated but are restored all the same, with every frame.
    bool animatedRestored = false;
    // The loop keeps overwriting the flag, so the last registration of cursor 4 decides: it must
    // carry all 8 images and frames and return 0.
    for (const auto& call : server.callsTo("CGSRegisterCursorWithImages"))
        if (call.cursorName == "com.apple.cursor.4")
            animatedRestored = call.imageCount == 8 && call.frameCount == 8 && call.result == 0;
    EXPECT_TRUE(animatedRestored);
    // An arrow alias without a baseline of its own gets the baseline arrow.
    ASSERT_EQ(baseline.count("com.apple.cursor.100"), 0u);
    ASSERT_EQ(server.registeredCursors.count("com.apple.cursor.100"), 1u);
    EXPECT_TRUE(samePixels(server.registeredCursors.at("com.apple.cursor.100").images,
                           baseline.at(kGlobalCurrent).images));
    ++restored;

    // The cursor on screen is the registered arrow identifier again, showing core cursor 0's
    // pixels.
    EXPECT_EQ(server.shown.kind, ShownKind::Registered);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_TRUE(samePixels(server.shown.frames.images, server.coreCursors[0].images));
    EXPECT_FLOAT_EQ(server.scale, 1.5f);
    // The remembered style is cleared, which is why the apply below does a full hard reset again.
    EXPECT_FALSE(c.lastAppliedStyleCode().has_value());

    EXPECT_TRUE(logged(Level::Debug, "Baseline cursor scale restored to 1.5"));
    EXPECT_TRUE(logged(Level::Info, "restoreBaselineAliases completed. restored=" + std::to_string(restored) +
                                        " baseline=" + std::to_string(baseline.size()) +
                                        " targets=" + std::to_string(c.allIdentifiers().size())));
    // Exactly one completion line with this restore count must exist, and it must report that the
    // cursor hash changed.
    const auto completed = messagesStartingWith(
        "restoreOriginal completed. resetOK=true baselineRestoreCount=" + std::to_string(restored) +
        " cursorSeedBefore=");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_NE(completed[0].find(" hashChanged=true"), std::string::npos) << completed[0];

    // The next apply, even with the style applied before, is a full one again.
    server.clearCalls();
    ASSERT_TRUE(applyLetter("en"));
    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 1u);
}

// A restore made before `settle` leaves the apply's delayed passes with nothing to send: no server
// calls follow, and both the scale and the shown arrow stay restored.
TEST_F(SystemCursorRestoreTest, RestoreRightAfterAnApplyIsNotUndoneByItsDelayedPasses) {
    server.scale = 1.5f;
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    ASSERT_TRUE(c.restoreOriginal());
    server.clearCalls();

    settle();

    EXPECT_TRUE(server.calls().empty());
    EXPECT_FLOAT_EQ(server.scale, 1.5f);
    EXPECT_TRUE(samePixels(server.shown.frames.images, server.coreCursors[0].images));
}

// A second restore registers the same number of cursors and runs the hard reset once more, instead
// of being skipped.
TEST_F(SystemCursorRestoreTest, RestoringTwiceRepeatsTheSameSteps) {
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    settle();
    ASSERT_TRUE(c.restoreOriginal());
    const auto firstRegistered = server.registeredCursors.size();
    server.clearCalls();
    ASSERT_TRUE(c.restoreOriginal());
    EXPECT_EQ(server.registeredCursors.size(), firstRegistered);
    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 1u);
}

// Two environment switches control the numeric activation after a restore. Final arrow id 100 lies
// outside the core range, so it never reaches `CoreCursorSet`, and it reaches
// `CGSSetSystemDefinedCursor` only when the system-defined switch is on.
TEST_F(SystemCursorRestoreTest, NumericActivationFollowsTheSwitchesAndTheCoreRange) {
    struct Case {
        bool coreSweep;
        bool systemDefined;
        std::vector<std::int32_t> core;
        std::vector<std::int32_t> system;
    };
    // The final arrow's number is 100: outside the core range.
    const std::vector<Case> cases = {
        {false, false, {}, {}},
        {true, false, {}, {}},
        {true, true, {}, {100}},
        {false, true, {}, {100}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.coreSweep) + std::to_string(testCase.systemDefined));
        // The environment is on the shared platform, so each case sets both switches before
        // building its controller.
        setEnvironment("BADGEPOINT_ENABLE_CORE_SWEEP_ACTIVATION", testCase.coreSweep ? "1" : "0");
        setEnvironment("BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION", testCase.systemDefined ? "1" : "0");
        sim::SimWindowServer localServer;
        // This maps system cursor 100 to the arrow identifier, making 100 the final arrow id for
        // this server.
        localServer.systemCursorNames[100] = kGlobalCurrent;
        CGSRuntime runtime(localServer.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        localServer.clearCalls();

        ASSERT_TRUE(c.restoreOriginal());

        // The hard reset sets every core id once; anything after it comes from the restore.
        auto core = [&] {
            std::vector<std::int32_t> ids;
            for (const auto& call : localServer.callsTo("CoreCursorSet"))
                ids.push_back(call.cursorID);
            // The first 45 calls belong to the hard reset and are dropped; if there were fewer
            // than 45, the result is empty instead of going out of range.
            return std::vector<std::int32_t>(ids.begin() + std::min<std::size_t>(ids.size(), 45), ids.end());
        }();
        std::vector<std::int32_t> system;
        for (const auto& call : localServer.callsTo("CGSSetSystemDefinedCursor"))
            system.push_back(call.cursorID);
        EXPECT_EQ(core, testCase.core);
        EXPECT_EQ(system, testCase.system);
    }
}

// With both switches on and the default server, the final arrow id is 0. That gives 46
// `CoreCursorSet` calls (45 from the reset plus one ending with 0), and one seed-returning set and
// one system-defined set, both with id 0.
TEST_F(SystemCursorRestoreTest, CoreCursorIsSetWhenTheFinalArrowIdIsInRange) {
    setEnvironment("BADGEPOINT_ENABLE_CORE_SWEEP_ACTIVATION", "1");
    setEnvironment("BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION", "1");
    auto& c = controller();
    server.clearCalls();
    ASSERT_TRUE(c.restoreOriginal());
    const auto core = cursorIDsOf("CoreCursorSet");
    ASSERT_EQ(core.size(), 46u);
    EXPECT_EQ(core.back(), 0);
    EXPECT_EQ(cursorIDsOf("CoreCursorSetAndReturnSeed"), std::vector<std::int32_t>{0});
    EXPECT_EQ(cursorIDsOf("CGSSetSystemDefinedCursor"), std::vector<std::int32_t>{0});
}

// The restore result is true only when the hard reset succeeded and at least one identifier was
// restored.
TEST_F(SystemCursorRestoreTest, ResultNeedsBothTheResetAndARestoredIdentifier) {
    {
        SCOPED_TRACE("hard reset unavailable");
        sim::SimWindowServer localServer;
        localServer.omit({"CoreCursorUnregisterAll"});
        CGSRuntime runtime(localServer.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        log.clear();
        EXPECT_FALSE(c.restoreOriginal());
        EXPECT_FALSE(localServer.callsTo("CGSRegisterCursorWithImages").empty())
            << "the other steps still run";
        EXPECT_TRUE(loggedStartingWith("restoreOriginal completed. resetOK=false baselineRestoreCount="));
    }
    {
        SCOPED_TRACE("every registration fails");
        sim::SimWindowServer localServer;
        CGSRuntime runtime(localServer.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        // The failures are set after construction, so only the restore's registrations fail and
        // the count stays 0 although the reset succeeds.
        localServer.failWith("CGSRegisterCursorWithImages", 1000);
        localServer.failWith("CGSRegisterCursorWithImage", 1000);
        log.clear();
        EXPECT_FALSE(c.restoreOriginal());
        EXPECT_TRUE(loggedStartingWith("restoreOriginal completed. resetOK=true baselineRestoreCount=0 "));
    }
}

// Without the scale getter no baseline scale is known, so the restore never calls
// `CGSSetCursorScale` even though it exists, and the later 1.25 stays.
TEST_F(SystemCursorRestoreTest, WithoutAnyScaleFunctionTheScaleIsLeftAlone) {
    server.omit({"CGSGetCursorScale"});
    auto& c = controller();
    server.scale = 1.25f;
    server.clearCalls();
    ASSERT_TRUE(c.restoreOriginal());
    EXPECT_TRUE(server.callsTo("CGSSetCursorScale").empty());
    EXPECT_FLOAT_EQ(server.scale, 1.25f);
    EXPECT_FALSE(loggedStartingWith("Baseline cursor scale restored to"));
}

} // namespace
} // namespace vd
