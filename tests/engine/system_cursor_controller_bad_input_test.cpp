// The controller facing a window server that is missing, failing or reporting odd cursors:
// every case ends in the described log lines and results, never half-way success.

#include "tests/engine/system_cursor_controller_fixture.h"

#include <cmath>
#include <limits>

namespace vd {
namespace {

using Level = AppLog::Level;
using test::kGlobalCurrent;

// Fixture for the bad-input tests; it adds only a combined count of both registration entry
// points.
class SystemCursorBadInputTest : public test::ControllerTest {
  protected:
    // Adds the multi-image and single-image registration counts, so a test can check that neither
    // path was used.
    std::size_t registrationCalls() const {
        return callCount("CGSRegisterCursorWithImages") + callCount("CGSRegisterCursorWithImage");
    }
};

// Without a connection id the controller still constructs. It reports every capability as absent
// and logs the init, scale, snapshot and verification lines with nil or false values.
TEST_F(SystemCursorBadInputTest, WithoutAConnectionNothingIsTouched) {
    server.omit({"CGSMainConnectionID"});
    auto& c = controller();

    EXPECT_FALSE(c.isRuntimeAvailable());
    EXPECT_FALSE(c.connectionID().has_value());
    EXPECT_FALSE(c.isVerifiedFunctional());
    EXPECT_FALSE(c.isGlobalCursorPathEffective());
    EXPECT_TRUE(c.baselineSnapshots().empty());
    EXPECT_FALSE(c.baselineCursorScale().has_value());
    EXPECT_TRUE(logged(Level::Info, "SystemCursorController init. runtimeAvailable=false connectionID=nil"));
    EXPECT_TRUE(logged(Level::Info, "Baseline cursor scale: nil"));
    EXPECT_TRUE(logged(Level::Info, "Baseline snapshots captured: 0"));
    EXPECT_TRUE(logged(Level::Info,
                       "SystemCursorController verification result: byteOverride=false globalPath=false"));
    // These prefixes are not logged at all, which shows that capture and normalisation were
    // skipped rather than run and failed.
    EXPECT_FALSE(loggedStartingWith("captureOriginalCursors completed."));
    EXPECT_FALSE(loggedStartingWith("normalizeSystemCursorBeforeBaselineCapture"));

    // Clearing here limits the later empty-calls check to the refused apply and restore, not to
    // construction.
    server.clearCalls();
    EXPECT_FALSE(applyLetter("en"));
    EXPECT_TRUE(logged(Level::Error, "apply skipped: runtime unavailable"));
    EXPECT_FALSE(c.restoreOriginal());
    EXPECT_TRUE(logged(Level::Error, "restoreOriginal skipped: runtime unavailable"));
    EXPECT_TRUE(server.calls().empty());
    // The refused apply also leaves nothing in the scheduler for `settle` to run later.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

// Each of the four entry points, missing alone, makes the runtime unavailable. Every case uses its
// own server and runtime so that omissions never pile up on the fixture's server.
TEST_F(SystemCursorBadInputTest, EachRequiredFunctionMissingMakesTheRuntimeUnavailable) {
    for (const auto* missing : {"CGSRegisterCursorWithImages", "CGSCopyRegisteredCursorImages",
                                "CGSSetRegisteredCursor", "CGSMainConnectionID"}) {
        SCOPED_TRACE(missing);
        sim::SimWindowServer localServer;
        localServer.omit({missing});
        CGSRuntime runtime(localServer.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        EXPECT_FALSE(c.isRuntimeAvailable());
        EXPECT_TRUE(c.baselineSnapshots().empty());
        localServer.clearCalls();
        EXPECT_FALSE(c.apply(letterMarker("En"), std::string("en"), std::string("letterBadge")));
        // A refused apply must not even try a multi-image registration.
        EXPECT_EQ(localServer.callsTo("CGSRegisterCursorWithImages").size(), 0u);
    }
    {
        // The single-image entry point is optional: without it the runtime stays available and an
        // apply still succeeds.
        SCOPED_TRACE("single-image registration is not required");
        sim::SimWindowServer localServer;
        localServer.omit({"CGSRegisterCursorWithImage"});
        CGSRuntime runtime(localServer.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        EXPECT_TRUE(c.isRuntimeAvailable());
        EXPECT_TRUE(c.apply(letterMarker("En"), std::string("en"), std::string("letterBadge")));
    }
}

// With every entry point missing, construction still completes and the forced activation id list
// is still reported unchanged, but apply and restore both refuse without calling the server.
TEST_F(SystemCursorBadInputTest, EveryEntryPointMissingStillConstructsAndRefusesToApply) {
    server.omitAll();
    auto& c = controller();
    EXPECT_FALSE(c.isRuntimeAvailable());
    EXPECT_EQ(c.forcedActivationCursorIDs(), (std::vector<std::int32_t>{0, 1, 6, 13, 100, 101}));
    EXPECT_FALSE(applyLetter("en"));
    EXPECT_FALSE(c.restoreOriginal());
    EXPECT_TRUE(server.calls().empty());
}

// One capture path returns an empty array and the other returns null, so the baseline is empty.
// Verification is never started, because there is no arrow snapshot to test with.
TEST_F(SystemCursorBadInputTest, EmptyImageArraysLeaveAnEmptyBaselineThatApplyRebuildsAndRestoreRefuses) {
    server.setArrayOutcome("CGSCopyRegisteredCursorImages", sim::SimWindowServer::ArrayOutcome::Empty);
    server.setArrayOutcome("CoreCursorCopyImages", sim::SimWindowServer::ArrayOutcome::Null);
    auto& c = controller();
    ASSERT_TRUE(c.isRuntimeAvailable());
    EXPECT_TRUE(c.baselineSnapshots().empty());
    EXPECT_FALSE(c.isVerifiedFunctional()) << "no arrow snapshot to test with";
    EXPECT_FALSE(loggedStartingWith("validateOverrideWorks start"));
    // Clearing the log and the calls here means the assertions below see only what the apply did.
    log.clear();
    server.clearCalls();

    // The role identifiers still get drawn templates.
    ASSERT_TRUE(applyLetter("en"));
    // The apply tries to rebuild the empty baseline, still gets zero snapshots, logs a warning and
    // carries on with templates.
    EXPECT_TRUE(logged(Level::Warn, "Baseline snapshots were empty; rebuilt baseline count=0"));
    // The number of registered names must equal the sum of every role's identifier count, so each
    // role identifier is registered exactly as often as it is listed, with nothing extra.
    const auto names = cursorNamesOf("CGSRegisterCursorWithImages");
    std::size_t roleIdentifierCount = 0;
    for (const CursorRole role : allCursorRoles)
        roleIdentifierCount += c.roleIdentifiers(role).size();
    EXPECT_EQ(names.size(), roleIdentifierCount);
    EXPECT_TRUE(loggedStartingWith("arrow alias registration identifier=" + kGlobalCurrent +
                                   " payloadFrom=com.apple.coregraphics.GlobalCurrent source=template "));
    // Runs the apply's delayed passes first, so they cannot run after the restore below.
    settle();

    log.clear();
    // The reset succeeds, but with zero baseline snapshots nothing is restored, alias restoring is
    // not logged at all, and the overall result is false.
    EXPECT_FALSE(c.restoreOriginal());
    EXPECT_TRUE(logged(Level::Warn, "restoreOriginal rebuilt empty baseline count=0"));
    EXPECT_FALSE(loggedStartingWith("restoreBaselineAliases completed"));
    EXPECT_TRUE(loggedStartingWith("restoreOriginal completed. resetOK=true baselineRestoreCount=0 "));
}

// The baseline capture fails at construction. Both capture paths are switched back to normal
// before the restore, so the restore's rebuild finds snapshots, keeps them as the baseline and
// succeeds.
TEST_F(SystemCursorBadInputTest, ABaselineRebuiltLaterIsKeptForTheNextRestore) {
    server.setArrayOutcome("CGSCopyRegisteredCursorImages", sim::SimWindowServer::ArrayOutcome::Null);
    server.setArrayOutcome("CoreCursorCopyImages", sim::SimWindowServer::ArrayOutcome::Null);
    auto& c = controller();
    ASSERT_TRUE(c.baselineSnapshots().empty());
    server.setArrayOutcome("CGSCopyRegisteredCursorImages", sim::SimWindowServer::ArrayOutcome::Normal);
    server.setArrayOutcome("CoreCursorCopyImages", sim::SimWindowServer::ArrayOutcome::Normal);
    log.clear();

    EXPECT_TRUE(c.restoreOriginal());

    EXPECT_FALSE(c.baselineSnapshots().empty());
    EXPECT_TRUE(loggedStartingWith("restoreOriginal rebuilt empty baseline count="));
    EXPECT_TRUE(loggedStartingWith("restoreBaselineAliases completed. restored="));
}

// Core cursors 20 to 24 report zero, huge, NaN, infinite and negative sizes while keeping real
// images; the apply must still succeed.
TEST_F(SystemCursorBadInputTest, ZeroSizedAndAbsurdSnapshotsDoNotBreakAnApply) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    server.coreCursors[20] = framesOfSize({0, 0}, {0, 0});
    server.coreCursors[21] = framesOfSize({1e9, 1e9}, {4, 4});
    server.coreCursors[22] = framesOfSize({nan, 24}, {4, 4});
    server.coreCursors[23] = framesOfSize({infinity, infinity}, {4, 4});
    server.coreCursors[24] = framesOfSize({-24, -24}, {4, 4});
    server.coreCursors[0] = framesOfSize({0, 0}, {0, 0}); // an arrow alias: replaced by the reference
    auto& c = controller();
    ASSERT_TRUE(c.isRuntimeAvailable());
    // `at` throws if the key is missing, so this also requires that a baseline entry for cursor 0
    // exists, with the 24x24 reference size despite the reported zero size.
    EXPECT_EQ(c.baselineSnapshots().at("com.apple.cursor.0").size, (Size{24, 24}));
    server.clearCalls();

    ASSERT_TRUE(applyLetter("en"));

    // A zero-sized cursor is decorated on a canvas just large enough for the badge.
    ASSERT_EQ(server.registeredCursors.count("com.apple.cursor.20"), 1u);
    // The zero-sized cursor 20 is registered at 24x24 rather than skipped.
    EXPECT_EQ(server.registeredCursors.at("com.apple.cursor.20").size, (Size{24, 24}));
    // Cursors that cannot be drawn register nothing and are not counted as applied.
    for (const auto* absurd : {"com.apple.cursor.21", "com.apple.cursor.23"}) {
        EXPECT_EQ(server.registeredCursors.count(absurd), 0u) << absurd;
        EXPECT_TRUE(logged(Level::Warn, std::string("registerCursor skipped for ") + absurd + ": no images"))
            << absurd;
    }
    // A skipped cursor is also left out of the cape saved for "en"/"letterBadge", so a later
    // cached apply cannot bring it back.
    const auto cape = capeStore().loadCape("en", "letterBadge");
    ASSERT_TRUE(cape.has_value());
    EXPECT_EQ(cape->count("com.apple.cursor.21"), 0u);
    settle();
    EXPECT_TRUE(c.restoreOriginal());
}

// Seed, data size and both scale functions are missing. The apply still completes, logging nil
// seeds and hashes and hashChanged=false, and the restore still succeeds.
TEST_F(SystemCursorBadInputTest, SeedFingerprintAndScaleFunctionsMissingAreTolerated) {
    server.omit(
        {"CGSCurrentCursorSeed", "CGSGetGlobalCursorDataSize", "CGSGetCursorScale", "CGSSetCursorScale"});
    auto& c = controller();
    log.clear();
    ASSERT_TRUE(applyLetter("en"));
    EXPECT_TRUE(logged(Level::Info,
                       "apply completed. appliedAny=true cursorSeedBefore=nil cursorSeedAfter=nil "
                       "cursorHashBefore=nil cursorHashAfter=nil hashChanged=false"));
    settle();
    EXPECT_TRUE(c.restoreOriginal());
    EXPECT_TRUE(loggedStartingWith("restoreOriginal completed. resetOK=true"));
    // With no scale entry points, nothing changes the server's scale, so it is still 1.0 after the
    // restore.
    EXPECT_FLOAT_EQ(server.scale, 1.0f);
}

// Each activation, visibility, scale and hard-reset entry point returns error 1000.
TEST_F(SystemCursorBadInputTest, ErrorCodesFromActivationAreOnlyLogged) {
    auto& c = controller();
    for (const auto* entryPoint :
         {"CGSSetRegisteredCursor", "CoreCursorSet", "CGSShowCursor", "CGSHideCursor", "CGSSetCursorScale",
          "CGSGetCursorScale", "CoreCursorUnregisterAll"})
        server.failWith(entryPoint, 1000);
    // Registration works, so the apply succeeds although nothing could be activated.
    EXPECT_TRUE(applyLetter("en"));
    settle();
    EXPECT_TRUE(loggedStartingWith("apply completed. appliedAny=true"));
    // `CoreCursorUnregisterAll` fails here, so the restore reports false even though its other
    // steps run.
    EXPECT_FALSE(c.restoreOriginal()) << "the hard reset failed";
}

// Each entry point missing in turn, and each failing with an error code: a whole run (start,
// apply, its delayed passes, restore) ends without a crash or a window-server object kept, a
// missing entry point is never called, and a restore reported as done leaves no decorated
// picture on screen or under any name.
TEST_F(SystemCursorBadInputTest, EachEntryPointMissingOrFailingInTurnLeavesNoDecoratedCursorAfterARestore) {
    // Taken once before every case; each case must bring the count back to this value after its
    // scope closes.
    const auto liveAtStart = VDLiveObjectCount();
    for (const bool missing : {true, false}) {
        for (const char* entryPoint : cgs::entryPointNames) {
            SCOPED_TRACE(std::string(missing ? "missing " : "failing ") + entryPoint);
            {
                sim::SimWindowServer localServer;
                if (missing)
                    localServer.omit({entryPoint});
                else
                    localServer.failWith(entryPoint, 1001);
                CGSRuntime runtime(localServer.resolver(), {});
                // Held in a `unique_ptr` so that `reset` can destroy it explicitly before the
                // runtime and server it uses go out of scope.
                auto c = std::make_unique<SystemCursorController>(runtime, capeStore());
                // The cape store is shared across cases, so captures saved by the previous case
                // are removed first.
                capeStore().removeAllCapes();

                // This copy is taken after construction, so anything the controller registered
                // while starting up counts as the "before" state.
                const auto before = localServer.registeredCursors;
                const bool applied =
                    c->apply(letterMarker("En"), std::string("en"), std::string("letterBadge"));
                settle();
                std::vector<Image> decorated;
                // A cursor counts as decorated when its first image is new, appeared where there
                // was none, or differs from its first image before the apply; later frames are not
                // compared.
                for (const auto& [name, frames] : localServer.registeredCursors) {
                    const auto was = before.find(name);
                    if (!frames.images.empty() &&
                        (was == before.end() || was->second.images.empty() ||
                         !frames.images.front().samePixels(was->second.images.front())))
                        decorated.push_back(frames.images.front());
                }
                // An apply must report success exactly when at least one cursor picture actually
                // changed.
                EXPECT_EQ(applied, !decorated.empty());

                const bool restored = c->restoreOriginal();
                settle();
                // Only a restore that reports success is held to this: no registered cursor, and
                // not the shown cursor, may still carry a decorated picture.
                if (restored) {
                    const auto isDecorated = [&](const Image& image) {
                        return std::any_of(decorated.begin(), decorated.end(),
                                           [&](const Image& d) { return d.samePixels(image); });
                    };
                    for (const auto& [name, frames] : localServer.registeredCursors)
                        EXPECT_FALSE(!frames.images.empty() && isDecorated(frames.images.front())) << name;
                    EXPECT_FALSE(!localServer.shown.frames.images.empty() &&
                                 isDecorated(localServer.shown.frames.images.front()));
                }
                if (missing) {
                    EXPECT_TRUE(localServer.callsTo(entryPoint).empty());
                }
                c.reset();
            }
            // Objects the server handed over during the case must all be released once the case's
            // scope has closed.
            EXPECT_EQ(VDLiveObjectCount(), liveAtStart);
        }
    }
}

} // namespace
} // namespace vd
