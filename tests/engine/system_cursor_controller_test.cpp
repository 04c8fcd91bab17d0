// Construction of the cursor controller: switches, identifier tables, the normalised and
// validated baseline, the override test; and the lookups that apply and restore share.

#include "tests/engine/system_cursor_controller_fixture.h"

#include <set>

namespace vd {
namespace {

using Level = AppLog::Level;
using test::kGlobalCurrent;

// The arrow role list exactly as roleIdentifiers must return it when discovery adds no new arrow
// names. Construction must also place it at the head of allIdentifiers.
const std::vector<std::string> kLegacyArrow = {
    "com.apple.coregraphics.GlobalCurrent",
    "com.apple.coregraphics.ConnectionCurrent",
    "com.apple.cursor.0",
    "com.apple.cursor.6",
    "com.apple.cursor.100",
    "com.apple.coregraphics.Arrow",
    "com.apple.coregraphics.ArrowCtx",
    "com.apple.coregraphics.ArrowS",
};
// The I-beam role list, compared element by element, so its order matters as much as its contents.
const std::vector<std::string> kLegacyIBeam = {
    "com.apple.cursor.1",
    "com.apple.cursor.101",
    "com.apple.coregraphics.IBeam",
    "com.apple.coregraphics.IBeamXOR",
    "com.apple.coregraphics.IBeamS",
};

// Returns the first exact match's position, or messages.size() when absent, so callers test
// presence with a less-than check and order by comparing positions.
std::size_t indexOf(const std::vector<std::string>& messages, const std::string& message) {
    return static_cast<std::size_t>(std::find(messages.begin(), messages.end(), message) - messages.begin());
}

// Adds nothing to test::ControllerTest, and the tests use its server, log, platform and
// controller() members directly.
class SystemCursorControllerTest : public test::ControllerTest {};

// One construction against the default simulated server, checking every table and result it
// leaves: role lists, identifier list, forced ids, reset order, baseline and override test.
TEST_F(SystemCursorControllerTest, ConstructionDiscoversNormalisesCapturesAndVerifies) {
    auto& c = controller();

    EXPECT_TRUE(c.isRuntimeAvailable());
    EXPECT_EQ(c.connectionID(), server.connection);
    // Discovered arrow and I-beam names that repeat legacy entries are listed once.
    EXPECT_EQ(c.roleIdentifiers(CursorRole::arrow), kLegacyArrow);
    EXPECT_EQ(c.roleIdentifiers(CursorRole::iBeam), kLegacyIBeam);
    // Under the default server, the pointing-hand list holds only numbered cursor 13.
    EXPECT_EQ(c.roleIdentifiers(CursorRole::pointingHand), std::vector<std::string>{"com.apple.cursor.13"});

    const auto& all = c.allIdentifiers();
    // A set drops repeats, so any duplicate makes the sizes differ: 41 entries with one repeat
    // yield a set of 40.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "identifiers repeat";
    // std::equal walks only the arrow list's length, so this requires allIdentifiers to begin with
    // that list, not to equal it.
    EXPECT_TRUE(std::equal(kLegacyArrow.begin(), kLegacyArrow.end(), all.begin())) << "role lists come first";
    // cursor.49 lies outside the fixed 0 to 44 range, so it can be present only because discovery
    // reported it.
    for (const auto* expected : {"com.apple.coregraphics.Alias", "com.apple.cursor.7", "com.apple.cursor.44",
                                 "com.apple.cursor.49" /* discovered by name */})
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;

    // Every discovered numbered cursor is a forced activation id, ascending.
    std::vector<std::int32_t> discoveredIDs;
    // The expected ids come straight from the server's discovery table in its iteration order, so
    // ordering is checked too.
    for (const auto& entry : server.systemCursorNames)
        discoveredIDs.push_back(entry.first);
    EXPECT_EQ(c.forcedActivationCursorIDs(), discoveredIDs);
    // ArrowS resolves to 100, and the all-capitals IBeamS still resolves to 101, showing the name
    // lookup ignores case.
    EXPECT_EQ(c.systemCursorID("com.apple.coregraphics.ArrowS"), 100);
    EXPECT_EQ(c.systemCursorID("COM.APPLE.COREGRAPHICS.IBEAMS"), 101);

    // The screen was brought back to the system's cursors before anything was captured.
    const auto sequence = server.entryPointSequence();
    // The simulated entry points are recorded in call order, and std::find locates only the first
    // call of each name.
    const auto reset = std::find(sequence.begin(), sequence.end(), "CoreCursorUnregisterAll");
    const auto firstCopy = std::find(sequence.begin(), sequence.end(), "CoreCursorCopyImages");
    ASSERT_NE(reset, sequence.end());
    // If no copy happened, firstCopy is end() and still compares greater, so only a copy that
    // precedes the reset fails here.
    EXPECT_LT(reset, firstCopy);

    // The baseline holds the originals, and the override test put them back on screen.
    const auto& baseline = c.baselineSnapshots();
    // The baseline is keyed by identifier, and GlobalCurrent must hold the pixels of core cursor
    // 0.
    ASSERT_EQ(baseline.count(kGlobalCurrent), 1u);
    EXPECT_TRUE(samePixels(baseline.at(kGlobalCurrent).images, server.coreCursors[0].images));
    // Per the message, an identifier is captured only if a core cursor or built-in of that name
    // exists.
    EXPECT_EQ(baseline.count("com.apple.cursor.100"), 0u) << "no core cursor and no built-in of that name";
    // Right after construction the working snapshots and the baseline hold the same number of
    // entries.
    EXPECT_EQ(baseline.size(), c.snapshots().size());
    EXPECT_TRUE(c.isVerifiedFunctional());
    EXPECT_TRUE(c.isGlobalCursorPathEffective());
    // After the override test, the screen shows a registered GlobalCurrent whose pixels are the
    // originals again.
    EXPECT_EQ(server.shown.kind, sim::SimWindowServer::ShownKind::Registered);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_TRUE(samePixels(server.shown.frames.images, server.coreCursors[0].images));
    // Construction applies no style, so no style code is recorded yet.
    EXPECT_FALSE(c.lastAppliedStyleCode().has_value());
}

// Each expected line must be present and no earlier than the one before it, while other lines may
// fall in between.
TEST_F(SystemCursorControllerTest, ConstructionLogsItsConfigurationInOrder) {
    auto& c = controller();
    const auto messages = log.messages();
    // Counts are read back from the controller, so only the role lists and switch values are fixed
    // in the text.
    const std::vector<std::string> expected = {
        "SystemCursorController init. runtimeAvailable=true connectionID=" +
            std::to_string(server.connection),
        "SystemCursorController config maxTrackedCursorID=44",
        "SystemCursorController config useCoreSweepActivation=false",
        "SystemCursorController config useSystemDefinedActivation=false",
        "Baseline cursor scale: 1.0",
        "Identifiers for arrow: com.apple.coregraphics.GlobalCurrent, "
        "com.apple.coregraphics.ConnectionCurrent, "
        "com.apple.cursor.0, com.apple.cursor.6, com.apple.cursor.100, com.apple.coregraphics.Arrow, "
        "com.apple.coregraphics.ArrowCtx, com.apple.coregraphics.ArrowS",
        "Identifiers for iBeam: com.apple.cursor.1, com.apple.cursor.101, com.apple.coregraphics.IBeam, "
        "com.apple.coregraphics.IBeamXOR, com.apple.coregraphics.IBeamS",
        "Identifiers for pointingHand: com.apple.cursor.13",
        "Total discovered cursor identifiers: " + std::to_string(c.allIdentifiers().size()),
        "normalizeSystemCursorBeforeBaselineCapture completed. resetOK=true "
        "finalArrow=com.apple.coregraphics.GlobalCurrent",
        "Baseline snapshots captured: " + std::to_string(c.baselineSnapshots().size()),
        "validateOverrideWorks start: arrowAliasesWithBytes=5",
        "validateOverrideWorks success via identifier com.apple.coregraphics.Arrow",
        "SystemCursorController verification result: byteOverride=true globalPath=true",
    };
    // GE rather than GT only matters if the same text is expected twice, since indexOf always
    // returns the first match.
    std::size_t previous = 0;
    for (const auto& line : expected) {
        const std::size_t at = indexOf(messages, line);
        // ASSERT ends the test at the first missing line, so a missing line is never also reported
        // as out of order.
        ASSERT_LT(at, messages.size()) << "missing: " << line;
        EXPECT_GE(at, previous) << "out of order: " << line;
        previous = at;
    }
    // Checked by prefix because the tails depend on the server's contents: the full id list, the
    // capture count and the hash values.
    EXPECT_TRUE(loggedStartingWith("Forced activation cursor IDs: 0, 1, 2, 3, "));
    EXPECT_TRUE(loggedStartingWith("captureOriginalCursors completed. captured="));
    EXPECT_TRUE(loggedStartingWith("validateOverrideWorks globalHashBefore="));
    EXPECT_FALSE(loggedStartingWith("Legacy system ID activation"));
}

// A switch counts as on only for the exact value "1". Absence, words, padding and leading zeros
// all leave it off.
TEST_F(SystemCursorControllerTest, SwitchesAreOnOnlyForExactlyOne) {
    struct Case {
        std::optional<std::string> value;
        bool expected;
    };
    const std::vector<Case> cases = {{std::nullopt, false}, {"1", true},   {"true", false},
                                     {"yes", false},        {" 1", false}, {"01", false}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.value.value_or("(absent)"));
        // All three variables get the same value per case, so one construction checks all three
        // switches.
        auto& env = platform.process().environment_;
        for (const char* name :
             {"BADGEPOINT_ENABLE_LEGACY_ID_ACTIVATION", "BADGEPOINT_ENABLE_CORE_SWEEP_ACTIVATION",
              "BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION"}) {
            // An absent value erases the variable rather than setting it empty, which exercises
            // the unset path.
            if (testCase.value)
                env[name] = *testCase.value;
            else
                env.erase(name);
        }
        // Built after the environment is set, so each controller sees only this case's values.
        CGSRuntime runtime(server.resolver(), {});
        SystemCursorController c(runtime, capeStore());
        EXPECT_EQ(c.useLegacySystemIDActivation(), testCase.expected);
        EXPECT_EQ(c.useCoreSweepActivation(), testCase.expected);
        EXPECT_EQ(c.useSystemDefinedActivation(), testCase.expected);
    }
}

// Without name discovery, the role lists keep only their fixed entries and the numbered range 0 to
// 44 fills in the rest.
TEST_F(SystemCursorControllerTest, WithoutNameDiscoveryTheTablesFallBackToFixedEntries) {
    server.omit({"CGSCursorNameForSystemCursor"});
    auto& c = controller();

    EXPECT_TRUE(c.isRuntimeAvailable()) << "name discovery is not required";
    EXPECT_EQ(c.roleIdentifiers(CursorRole::arrow), kLegacyArrow);
    // Only ids behind fixed role names remain: 0 and 6 from arrow names, 1 from I-beam, 13 from
    // pointing hand, and 100 and 101 from the S variants.
    EXPECT_EQ(c.forcedActivationCursorIDs(), (std::vector<std::int32_t>{0, 1, 6, 13, 100, 101}));
    // Five fixed names map to ids in this mode, and the cases below show GlobalCurrent, ArrowCtx
    // and ArrowS resolving while plain IBeam does not.
    EXPECT_EQ(c.systemCursorIDByName().size(), 5u);
    EXPECT_TRUE(loggedMessage("Forced activation cursor IDs: 0, 1, 6, 13, 100, 101"));

    const auto& all = c.allIdentifiers();
    // Worked: 8 arrow + 5 I-beam + 1 pointing hand = 14, plus 45 numbered, minus cursor.0, .1, .6
    // and .13 already present, gives 55.
    EXPECT_EQ(all.size(), 14u + 45u - 4u) << "role lists plus numbered 0 to 44, minus those already listed";
    EXPECT_NE(std::find(all.begin(), all.end(), "com.apple.cursor.7"), all.end());
    // The range stops at 44 inclusive.
    EXPECT_EQ(std::find(all.begin(), all.end(), "com.apple.cursor.45"), all.end());

    struct Case {
        std::string identifier;
        std::optional<std::int32_t> id;
    };
    // Numbered names accept a sign and even a stray extra dot, and names match case-insensitively.
    // Non-numbers, values beyond 32 bits, plain IBeam and the empty string give no id.
    for (const auto& [identifier, id] : std::vector<Case>{
             {"com.apple.cursor.13", 13},
             {"com.apple.cursor.+14", 14},
             {"com.apple.cursor..-3", -3},
             {"com.apple.coregraphics.ArrowCtx", 6},
             {"com.apple.coregraphics.arrows", 100},
             {"com.apple.coregraphics.GlobalCurrent", 0},
             {"com.apple.cursor.x", std::nullopt},
             {"com.apple.cursor.99999999999", std::nullopt},
             {"com.apple.coregraphics.IBeam", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(c.systemCursorID(identifier), id) << identifier;
}

// Names reported by discovery are appended after a role's fixed entries. Exact-text duplicates are
// dropped, while differently cased spellings are kept.
TEST_F(SystemCursorControllerTest, DiscoveredNamesJoinTheRoleListsOnceAfterTheLegacyEntries) {
    // Ids 60 and 61 report the same name, so it is listed once but both ids stay forced.
    server.systemCursorNames[60] = "com.apple.coregraphics.ArrowWide";
    server.systemCursorNames[61] = "com.apple.coregraphics.ArrowWide";
    server.systemCursorNames[62] = "com.apple.coregraphics.arrow"; // another spelling is another name
    server.systemCursorNames[63] = "com.apple.coregraphics.IBeamVertical";
    auto& c = controller();

    auto expectedArrow = kLegacyArrow;
    expectedArrow.push_back("com.apple.coregraphics.ArrowWide");
    expectedArrow.push_back("com.apple.coregraphics.arrow");
    EXPECT_EQ(c.roleIdentifiers(CursorRole::arrow), expectedArrow);
    EXPECT_EQ(c.roleIdentifiers(CursorRole::iBeam).back(), "com.apple.coregraphics.IBeamVertical");
    // Two ids discovered under one lower-cased name: the later one wins.
    EXPECT_EQ(c.systemCursorID("com.apple.coregraphics.ArrowWide"), 61);
    // The lower-case arrow from id 62 shares its lower-cased key with Arrow, so this case-blind
    // lookup now yields 62.
    EXPECT_EQ(c.systemCursorID("com.apple.coregraphics.Arrow"), 62);
    const auto& forced = c.forcedActivationCursorIDs();
    // Every discovered id joins the forced list, whether or not its name repeated.
    for (const std::int32_t id : {60, 61, 62, 63})
        EXPECT_NE(std::find(forced.begin(), forced.end(), id), forced.end()) << id;
    // A discovered arrow name gets the arrow template like the fixed ones.
    EXPECT_EQ(c.templateForIdentifier("com.apple.coregraphics.ArrowWide"), CursorTemplate::arrow);
}

TEST_F(SystemCursorControllerTest, LookupsFollowTheRoleTables) {
    auto& c = controller();

    // Keeps first occurrences in order, drops empty strings and compares exactly, so "A" survives
    // beside "a".
    EXPECT_EQ(SystemCursorController::deduplicated({"a", "", "b", "a", "A", "b", ""}),
              (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_TRUE(SystemCursorController::deduplicated({}).empty());

    struct Case {
        std::string identifier;
        std::optional<CursorTemplate> expected;
    };
    // Template lookup is exact-case, so ibeam misses, and a numbered cursor in no role list, such
    // as 7, has none.
    for (const auto& [identifier, expected] : std::vector<Case>{
             {"com.apple.cursor.100", CursorTemplate::arrow},
             {"com.apple.coregraphics.IBeamS", CursorTemplate::iBeam},
             {"com.apple.cursor.13", CursorTemplate::pointingHand},
             {"com.apple.coregraphics.ibeam", std::nullopt},
             {"com.apple.cursor.7", std::nullopt},
         })
        EXPECT_EQ(c.templateForIdentifier(identifier), expected) << identifier;

    // GlobalCurrent is primary here because it has a snapshot, and the next test removes it to
    // show the fallback.
    EXPECT_EQ(c.primaryIdentifier(CursorRole::arrow), kGlobalCurrent);
    EXPECT_EQ(c.primaryIdentifier(CursorRole::pointingHand), "com.apple.cursor.13");
    EXPECT_EQ(c.preferredFinalArrowIdentifier("fallback"), kGlobalCurrent);

    // One entry per arrow identifier, keyed by name and holding the first image's bytes.
    const auto bytes = c.cursorBytesForArrowIdentifiers(server.connection);
    EXPECT_EQ(bytes.size(), c.roleIdentifiers(CursorRole::arrow).size())
        << "the override test registered them all";
    ASSERT_EQ(bytes.count(kGlobalCurrent), 1u);
    EXPECT_EQ(bytes.at(kGlobalCurrent), server.coreCursors[0].images.front().bytes());
}

// Removing the first two built-ins leaves them without snapshots, so the primary arrow moves to
// the third alias, cursor.0.
TEST_F(SystemCursorControllerTest, PrimaryArrowIsTheFirstAliasWithASnapshot) {
    server.builtInCursors.erase(kGlobalCurrent);
    server.builtInCursors.erase("com.apple.coregraphics.ConnectionCurrent");
    auto& c = controller();
    EXPECT_EQ(c.primaryIdentifier(CursorRole::arrow), "com.apple.cursor.0");
    EXPECT_EQ(c.preferredFinalArrowIdentifier("fallback"), kGlobalCurrent)
        << "goes by the list, not snapshots";
}

// A fresh server holds one cursor of the given geometry. A shape implausible for its role makes
// construction store the platform reference cursor in the baseline and warn.
TEST_F(SystemCursorControllerTest, BaselineSnapshotsThatDoNotMatchTheirRoleAreReplacedByTheReference) {
    struct Case {
        std::string identifier;
        Size size;
        Point hotSpot;
        bool replaced;
    };
    // The cases cover hot-spot placement, aspect ratio and zero or negative sizes across the
    // arrow, I-beam and pointing-hand checks.
    const std::vector<Case> cases = {
        {kGlobalCurrent, {32, 32}, {4, 4}, false},
        {kGlobalCurrent, {32, 32}, {24, 4}, true}, // hot spot far from the arrow's
        {kGlobalCurrent, {60, 20}, {4, 4}, true},  // wider than twice its height
        {kGlobalCurrent, {0, 0}, {0, 0}, true},    // no size at all
        {kGlobalCurrent, {-8, 24}, {1, 1}, true},
        {"com.apple.coregraphics.IBeam", {32, 16}, {16, 8}, true}, // lying I-beam
        {"com.apple.coregraphics.IBeam", {16, 24}, {8, 12}, false},
        {"com.apple.cursor.13", {24, 24}, {9, 20}, true}, // hot spot at the bottom
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.identifier + " " + std::to_string(testCase.hotSpot.x));
        sim::SimWindowServer localServer;
        // Pointing hand is captured from core cursor 13, and the other identifiers from built-ins
        // of that name.
        if (testCase.identifier == "com.apple.cursor.13")
            localServer.coreCursors[13] = framesOfSize(testCase.size, testCase.hotSpot);
        else
            localServer.builtInCursors[testCase.identifier] = framesOfSize(testCase.size, testCase.hotSpot);
        CGSRuntime runtime(localServer.resolver(), {});
        // Cleared before construction so the FAILED check sees only this case's lines.
        log.clear();
        SystemCursorController c(runtime, capeStore());

        const auto& snapshot = c.baselineSnapshots().at(testCase.identifier);
        const ReferenceCursor reference = testCase.identifier == kGlobalCurrent ? ReferenceCursor::Arrow
                                          : testCase.identifier == "com.apple.cursor.13"
                                              ? ReferenceCursor::PointingHand
                                              : ReferenceCursor::IBeam;
        const auto info = platform.graphics().referenceCursor(reference);
        // A replacement takes the reference size and hot spot and holds exactly one frame and one
        // image.
        if (testCase.replaced) {
            EXPECT_EQ(snapshot.size, info.size);
            EXPECT_EQ(snapshot.hotSpot, info.hotSpot);
            EXPECT_EQ(snapshot.frameCount, 1u);
            EXPECT_EQ(snapshot.images.size(), 1u);
            EXPECT_TRUE(loggedStartingWith("Baseline validation FAILED for "));
        } else {
            EXPECT_EQ(snapshot.size, testCase.size);
            EXPECT_FALSE(loggedStartingWith("Baseline validation FAILED for "));
        }
    }
}

// Geometry is logged with one decimal, and the deviation at full double precision, so the exact
// text pins the computed result.
TEST_F(SystemCursorControllerTest, ValidationLogsTheCapturedAndReferenceGeometry) {
    server.builtInCursors[kGlobalCurrent] = framesOfSize({32, 32}, {24, 4});
    controller();
    EXPECT_TRUE(logged(Level::Warn,
                       "Baseline validation FAILED for arrow alias com.apple.coregraphics.GlobalCurrent: "
                       "captured=32.0x32.0 hotspot=(24.0,4.0) reference=24.0x24.0 hotspot=(4.0,4.0). "
                       "Replacing with NSCursor reference."));
    EXPECT_TRUE(
        logged(Level::Debug, "isSnapshotConsistentWithRole: arrow hotspot deviation=0.5833333333333334"));
}

// Each case removes entry points and checks which of the two results can still be observed.
TEST_F(SystemCursorControllerTest, OverrideTestResultsFollowWhatCanBeObserved) {
    struct Case {
        std::vector<std::string> omitted;
        bool byteOverride;
        bool globalPath;
    };
    // Without the image function, byte changes cannot be seen. Without either global data read,
    // the global path is not confirmed.
    const std::vector<Case> cases = {
        {{}, true, true},
        {{"CGSCreateRegisteredCursorImage"}, false, true},
        {{"CGSGetGlobalCursorData"}, true, false},
        {{"CGSCreateRegisteredCursorImage", "CGSGetGlobalCursorDataSize"}, false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.omitted.empty() ? "(all present)" : testCase.omitted.front());
        sim::SimWindowServer localServer;
        localServer.omit(testCase.omitted);
        CGSRuntime runtime(localServer.resolver(), {});
        log.clear();
        SystemCursorController c(runtime, capeStore());
        EXPECT_EQ(c.isVerifiedFunctional(), testCase.byteOverride);
        EXPECT_EQ(c.isGlobalCursorPathEffective(), testCase.globalPath);
        EXPECT_TRUE(loggedMessage(std::string("SystemCursorController verification result: byteOverride=") +
                                  (testCase.byteOverride ? "true" : "false") +
                                  " globalPath=" + (testCase.globalPath ? "true" : "false")));
        // Only a failed byte override produces this warning.
        if (!testCase.byteOverride) {
            EXPECT_TRUE(
                logged(Level::Warn, "validateOverrideWorks failed: no byte-level cursor change detected"));
        }
        // The originals are back on screen either way.
        EXPECT_TRUE(samePixels(localServer.shown.frames.images, localServer.coreCursors[0].images));
    }
}

// With the image function absent, every arrow alias asked for bytes logs its own line.
TEST_F(SystemCursorControllerTest, MissingImageFunctionIsReportedOncePerArrowAlias) {
    server.omit({"CGSCreateRegisteredCursorImage"});
    auto& c = controller();
    // Cleared after construction so only this lookup's lines are counted, not the override test's.
    log.clear();
    EXPECT_TRUE(c.cursorBytesForArrowIdentifiers(server.connection).empty());
    const auto lines =
        messagesStartingWith("createRegisteredCursorImage unavailable: createRegisteredCursorImageFn is nil");
    EXPECT_EQ(lines.size(), c.roleIdentifiers(CursorRole::arrow).size());
}

TEST_F(SystemCursorControllerTest, ImagesThatCannotBeCreatedAreLeftOut) {
    auto& c = controller();
    // Set after construction, so the override test already passed and only this later lookup sees
    // the failure.
    server.failWith("CGSCreateRegisteredCursorImage", 1000);
    log.clear();
    EXPECT_TRUE(c.cursorBytesForArrowIdentifiers(server.connection).empty());
    // Each failed image is left out with a warning naming it, so with all failing the map is
    // empty.
    EXPECT_TRUE(logged(Level::Warn, "createRegisteredCursorImage returned nil for " + kGlobalCurrent));
}

} // namespace
} // namespace vd
