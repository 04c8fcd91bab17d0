// The binding's lookup rules, proven with real dlopen/dlsym: the linked window-server library
// behind the default handle, and look-alike libraries opened by path.

#include "engine/cgs_runtime.h"

#include "platform/cgs/window_server_backend.h"
#include "platform/sim/sim_window_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vd {
namespace {

// A path that cannot be opened. The handle counts below show it adds no search handle: in the
// duplicate-path test, three paths give three handles, and the third handle is the default one.
const std::string kMissingLibrary = "/nonexistent/Frameworks/Missing.framework/Missing";

// Returns the first Info-level message that starts with the init prefix. rfind at position 0 is a
// prefix test. The empty result on no match lets EXPECT_EQ print the whole expected line when a
// test fails.
std::string initLine(const test::LogCapture& log) {
    for (const auto& [level, message] : log.lines())
        if (message.rfind("CGSRuntime initialized.", 0) == 0 && level == AppLog::Level::Info)
            return message;
    return "";
}

// Each test gets a fresh simulated window server and log capture. The constructor sets the verbose
// flag in the simulated process environment before any test body builds a runtime.
class CGSRuntimeTest : public test::SimTest {
  protected:
    CGSRuntimeTest() { platform.process().environment_["BADGEPOINT_VERBOSE"] = "1"; }

    sim::SimWindowServer server;
    test::LogCapture log;
};

// The real dynamic linker is given every default path plus one that cannot be opened. The resolved
// pointers must equal the addresses of the linked symbols.
TEST_F(CGSRuntimeTest, WithNoFrameworkFileOnlyTheDefaultHandleIsSearchedAndFindsTheLinkedLibrary) {
    std::vector<std::string> paths = CGSRuntime::defaultLibraryPaths();
    paths.push_back(kMissingLibrary);
    const CGSRuntime runtime(cgs::dynamicLinker(), paths);

    // No path opened, so the default handle is the only one.
    ASSERT_EQ(runtime.searchHandles.size(), 1u);
    EXPECT_EQ(runtime.searchHandles[0], RTLD_DEFAULT);
    EXPECT_EQ(runtime.mainConnectionIDFn, &CGSMainConnectionID);
    EXPECT_EQ(runtime.getGlobalCursorDataFn, &CGSGetGlobalCursorData);
    EXPECT_EQ(runtime.coreCursorCopyImagesFn, &CoreCursorCopyImages);
    // The line carries the handle count, then one flag per entry point or paired entry, in this
    // fixed order.
    EXPECT_EQ(initLine(log),
              "CGSRuntime initialized. handles=1 main=true register=true registerSingle=true "
              "copy=true set=true createImage=true cursorName=true dockOverride=true systemSet=true "
              "systemSetSeed=true show=true hide=true scale=true coreReset=true coreSetSeed=true "
              "coreCopy=true removeRegistered=true globalData=true currentSeed=true");
    // The entry points reach the installed window server.
    EXPECT_EQ(runtime.mainConnectionID(), server.connection);
}

// With everything omitted from the simulated default handle, the fixtures decide the result. The
// SLS-only fixture answers 2001 and the CGS-names fixture answers 3001, so 3001 proves which
// handle won.
TEST_F(CGSRuntimeTest, TheCGSNameWinsOverTheSLSNameEvenWhenTheSLSOneSitsInAnEarlierHandle) {
    server.omitAll();
    const CGSRuntime runtime(server.resolver(), {VD_FIXTURE_SLS_ONLY, VD_FIXTURE_CGS_NAMES});

    // Two opened paths plus the default handle appended after them.
    ASSERT_EQ(runtime.searchHandles.size(), 3u);
    void* cgsNames = runtime.searchHandles[1];
    EXPECT_EQ(reinterpret_cast<void*>(runtime.mainConnectionIDFn), ::dlsym(cgsNames, "CGSMainConnectionID"));
    EXPECT_EQ(runtime.mainConnectionIDFn(), 3001);
    EXPECT_EQ(runtime.currentCursorSeedFn(), 3002);
    // Found only under its SLS name.
    ASSERT_NE(runtime.getCursorScaleFn, nullptr);
    // Starting at 0 shows that 2.0 was written by the call, which returns 0.
    float scale = 0;
    EXPECT_EQ(runtime.getCursorScaleFn(0, &scale), 0);
    EXPECT_EQ(scale, 2.0f);
}

// The SLS-only library comes first in the handles, yet the CGS names already resolve through the
// default handle, so all three pointers are the linked CGS symbols.
TEST_F(CGSRuntimeTest, TheCGSNameIsTriedAgainstTheDefaultHandleBeforeAnySLSName) {
    const CGSRuntime runtime(server.resolver(), {VD_FIXTURE_SLS_ONLY});

    ASSERT_EQ(runtime.searchHandles.size(), 2u);
    EXPECT_EQ(runtime.searchHandles[1], RTLD_DEFAULT);
    EXPECT_EQ(runtime.mainConnectionIDFn, &CGSMainConnectionID);
    EXPECT_EQ(runtime.currentCursorSeedFn, &CGSCurrentCursorSeed);
    EXPECT_EQ(runtime.getCursorScaleFn, &CGSGetCursorScale);
}

TEST_F(CGSRuntimeTest, AFunctionKnownOnlyByItsSLSNameIsFoundAndPairsReportBothHalves) {
    server.omitAll();
    const CGSRuntime runtime(server.resolver(), {kMissingLibrary, VD_FIXTURE_SLS_ONLY});

    // The missing path is skipped, leaving the SLS-only fixture (2001, 2002) and the default
    // handle: handles=2.
    EXPECT_EQ(runtime.mainConnectionID(), 2001);
    EXPECT_EQ(runtime.currentCursorSeedFn(), 2002);
    EXPECT_NE(runtime.getCursorScaleFn, nullptr);
    EXPECT_EQ(runtime.setCursorScaleFn, nullptr);
    // The scale entry needs both scale functions.
    EXPECT_EQ(initLine(log),
              "CGSRuntime initialized. handles=2 main=true register=false registerSingle=false "
              "copy=false set=false createImage=false cursorName=false dockOverride=false "
              "systemSet=false systemSetSeed=false show=false hide=false scale=false coreReset=false "
              "coreSetSeed=false coreCopy=false removeRegistered=false globalData=false "
              "currentSeed=true");
}

// Opening an already loaded library gives back the same handle, and the runtime keeps both entries
// rather than merging them. The missing path between them adds nothing.
TEST_F(CGSRuntimeTest, APathThatOpensTheSameLibraryTwiceStandsTwiceInTheHandles) {
    const CGSRuntime runtime(server.resolver(), {VD_FIXTURE_SLS_ONLY, kMissingLibrary, VD_FIXTURE_SLS_ONLY});

    ASSERT_EQ(runtime.searchHandles.size(), 3u);
    EXPECT_EQ(runtime.searchHandles[0], runtime.searchHandles[1]);
    EXPECT_EQ(runtime.searchHandles[2], RTLD_DEFAULT);
    EXPECT_NE(initLine(log).find("handles=3 "), std::string::npos);
}

// Empty paths leave only the default handle. Four names are hidden from the simulated resolver.
TEST_F(CGSRuntimeTest, OmittedEntryPointsStayNullAndEachPairedEntryReportsTheMissingHalf) {
    server.omit(
        {"CoreCursorSet", "CGSGetGlobalCursorData", "CGSSetCursorScale", "CGSCreateRegisteredCursorImage"});
    const CGSRuntime runtime(server.resolver(), {});

    EXPECT_EQ(runtime.coreCursorSetFn, nullptr);
    EXPECT_EQ(runtime.getGlobalCursorDataFn, nullptr);
    EXPECT_EQ(runtime.setCursorScaleFn, nullptr);
    EXPECT_EQ(runtime.createRegisteredCursorImageFn, nullptr);
    // The other half of each pair still resolves, yet the init line reports scale, coreReset and
    // globalData as false.
    EXPECT_NE(runtime.coreCursorUnregisterAllFn, nullptr);
    EXPECT_NE(runtime.getGlobalCursorDataSizeFn, nullptr);
    EXPECT_NE(runtime.getCursorScaleFn, nullptr);
    EXPECT_EQ(initLine(log),
              "CGSRuntime initialized. handles=1 main=true register=true registerSingle=true "
              "copy=true set=true createImage=false cursorName=true dockOverride=true systemSet=true "
              "systemSetSeed=true show=true hide=true scale=false coreReset=false coreSetSeed=true "
              "coreCopy=true removeRegistered=true globalData=false currentSeed=true");
}

// The wrapper does not cache. Two calls must reach the server twice and log the same Debug line
// twice.
TEST_F(CGSRuntimeTest, MainConnectionIDCallsThroughEveryTimeAndReportsAMissingFunction) {
    const CGSRuntime runtime(server.resolver(), {});
    EXPECT_EQ(runtime.mainConnectionID(), server.connection);
    EXPECT_EQ(runtime.mainConnectionID(), server.connection);
    const std::string line = "mainConnectionID=" + std::to_string(server.connection);
    // Counts exact level-and-text matches, so a line logged at another level does not count.
    int lines = 0;
    for (const auto& entry : log.lines())
        lines += entry == test::LogCapture::Line{AppLog::Level::Debug, line} ? 1 : 0;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(server.callsTo("CGSMainConnectionID").size(), 2u);

    // A runtime built after the omission has a null pointer. The wrapper then yields nullopt and
    // logs an Error instead of calling.
    server.omit({"CGSMainConnectionID"});
    const CGSRuntime without(server.resolver(), {});
    EXPECT_EQ(without.mainConnectionID(), std::nullopt);
    EXPECT_TRUE(log.contains(AppLog::Level::Error, "Failed to resolve mainConnectionID"));
}

// Repeated calls return the same object. Being built over the process linker, its handle list ends
// with the default handle and it resolves the linked symbol.
TEST_F(CGSRuntimeTest, SharedIsOneInstanceOverTheProcessDynamicLinker) {
    CGSRuntime& first = CGSRuntime::shared();
    EXPECT_EQ(&first, &CGSRuntime::shared());
    EXPECT_EQ(first.searchHandles.back(), RTLD_DEFAULT);
    EXPECT_EQ(first.setRegisteredCursorFn, &CGSSetRegisteredCursor);
}

TEST_F(CGSRuntimeTest, WithoutAnInstalledWindowServerEveryEntryPointFails) {
    // Results are captured first and the previous backend is restored before any check, so a
    // failing expectation cannot leave later tests without a window server.
    auto* previous = cgs::installWindowServerBackend(nullptr);
    const VDError coreSet = CoreCursorSet(server.connection, 0);
    const VDConnectionID connection = CGSMainConnectionID();
    const char* name = CGSCursorNameForSystemCursor(0);
    cgs::installWindowServerBackend(previous);

    // Each entry point falls back on its own way: an error code, a zero connection, a null name.
    EXPECT_EQ(coreSet, kVDErrorNoWindowServer);
    EXPECT_EQ(connection, 0);
    EXPECT_EQ(name, nullptr);
    // No call reached the simulated server while no backend was installed.
    EXPECT_TRUE(server.calls().empty());
}

} // namespace
} // namespace vd
