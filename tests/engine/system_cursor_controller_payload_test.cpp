// Which identifiers an apply touches and what each one gets.

#include "tests/engine/system_cursor_controller_fixture.h"

namespace vd {
namespace {

using Level = AppLog::Level;
using test::kGlobalCurrent;

// Uses the shared fixture unchanged; each test inspects how payloads and targets are chosen,
// without applying.
class SystemCursorPayloadTest : public test::ControllerTest {};

// The extra identifiers include busy-, progress- and counting-style names in mixed case and a
// repeated "cape-only" entry. The test checks that the target list excludes several animated or
// busy ids, some of which come only from the role lists.
TEST_F(SystemCursorPayloadTest, AnimatedAndBusyCursorsAreNeverTargets) {
    auto& c = controller();
    const std::vector<std::string> additional = {"com.apple.coregraphics.wait",  "com.apple.cursor.14",
                                                 "com.example.BusyButClickable", "com.example.PROGRESS",
                                                 "com.example.Counting",         "com.example.cape-only",
                                                 "com.example.cape-only"};
    const auto targets = c.targetIdentifiersForApply(additional);
    for (const auto* excluded :
         {"com.apple.coregraphics.wait", "com.apple.coregraphics.Wait", "com.apple.cursor.4",
          "com.apple.cursor.14", "com.apple.cursor.15", "com.apple.cursor.16", "com.example.BusyButClickable",
          "com.example.PROGRESS", "com.example.Counting"})
        EXPECT_EQ(std::find(targets.begin(), targets.end(), excluded), targets.end()) << excluded;
    // The duplicate extra identifier appears only once and comes last, after the controller's own
    // identifiers.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "com.example.cape-only"), 1);
    EXPECT_EQ(targets.back(), "com.example.cape-only");
    // Role identifiers without a snapshot are targets too.
    EXPECT_NE(std::find(targets.begin(), targets.end(), "com.apple.cursor.101"), targets.end());
    // Without extras, the extra identifier is absent, so it comes only from the argument.
    const auto withoutCape = c.targetIdentifiersForApply({});
    EXPECT_EQ(std::find(withoutCape.begin(), withoutCape.end(), "com.example.cape-only"), withoutCape.end());
}

// Cursors without a role are classified by their reported size. 40x24 is horizontal and becomes
// 68x44; 20x40 is vertical and becomes 40x70; 24x24 is diagonal and becomes 50x50. 40x36 matches
// none of these, logs nothing and becomes 40x47.
TEST_F(SystemCursorPayloadTest, CursorsWithoutARoleAreDecoratedAsResizeCursorsByTheirShape) {
    struct Case {
        std::int32_t coreID;
        Size size;
        std::string logged; // empty: no resize detected
        Size decorated;
    };
    const std::vector<Case> cases = {
        {20, {40, 24}, "size=40.0x24.0 isH=true isV=false isDiag=false", {68, 44}},
        {21, {20, 40}, "size=20.0x40.0 isH=false isV=true isDiag=false", {40, 70}},
        {22, {24, 24}, "size=24.0x24.0 isH=false isV=false isDiag=true", {50, 50}},
        {23, {40, 36}, "", {40, 47}},
    };
    // The frames are installed before `controller()` builds the controller, so the baseline
    // captures these sizes.
    for (const auto& testCase : cases)
        server.coreCursors[testCase.coreID] = framesOfSize(testCase.size, {4, 4});
    auto& c = controller();
    const auto marker = letterMarker("En");
    for (const auto& testCase : cases) {
        const std::string identifier = "com.apple.cursor." + std::to_string(testCase.coreID);
        SCOPED_TRACE(identifier);
        log.clear();
        // The arguments pass no cape payloads and disable both the cape and forced templates, so
        // the payload must come from the snapshot.
        const auto payload = c.resolveDirectPayload(identifier, marker, {}, false, false);
        ASSERT_TRUE(payload.has_value());
        EXPECT_EQ(payload->source, "snapshot");
        EXPECT_EQ(payload->sourceIdentifier, identifier);
        EXPECT_EQ(payload->snapshot.size, testCase.decorated);
        EXPECT_EQ(payload->images.size(), 1u);
        if (testCase.logged.empty()) {
            EXPECT_FALSE(loggedStartingWith("resolveDirectPayload resize detection"));
        } else {
            EXPECT_TRUE(logged(Level::Info, "resolveDirectPayload resize detection: " + identifier + " " +
                                                testCase.logged));
        }
    }
}

// The cape entry for the arrow reuses the arrow's baseline snapshot with two copies of its first
// image, so a cape payload can be told apart by its image count.
TEST_F(SystemCursorPayloadTest, PayloadSourcesFollowTheCapeTheSnapshotAndTheTemplate) {
    auto& c = controller();
    const auto marker = letterMarker("En");
    const auto& arrow = c.baselineSnapshots().at(kGlobalCurrent);
    SystemCursorController::CapePayloads cape;
    cape[kGlobalCurrent] = {arrow, {arrow.images.front(), arrow.images.front()}};

    struct Case {
        std::string identifier;
        bool useCape;
        bool forceTemplate;
        std::optional<std::string> source;
    };
    // Forcing a template over an identifier that has a snapshot gives "snapshot-template-safe",
    // even with the cape enabled. Identifiers without a snapshot fall back to a template, and an
    // identifier with no snapshot, template or cape entry gives no payload.
    const std::vector<Case> cases = {
        {kGlobalCurrent, true, false, "cape"},
        {kGlobalCurrent, false, false, "snapshot"},
        {kGlobalCurrent, true, true, "snapshot-template-safe"},
        {"com.apple.cursor.100", true, false, "template"}, // arrow without a snapshot
        {"com.apple.cursor.101", false, true, "template"}, // I-beam without a snapshot
        {"com.example.unknown", true, false, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.identifier + (testCase.useCape ? " cape" : "") +
                     (testCase.forceTemplate ? " forced" : ""));
        const auto payload = c.resolveDirectPayload(testCase.identifier, marker, cape, testCase.useCape,
                                                    testCase.forceTemplate);
        ASSERT_EQ(payload.has_value(), testCase.source.has_value());
        if (!payload)
            continue;
        EXPECT_EQ(payload->source, *testCase.source);
        EXPECT_EQ(payload->sourceIdentifier, testCase.identifier);
        if (*testCase.source == "cape") {
            EXPECT_EQ(payload->images.size(), 2u);
            EXPECT_EQ(payload->snapshot.size, arrow.size) << "cached payloads are used as they are";
        } else if (*testCase.source == "template") {
            EXPECT_EQ(payload->images.size(), 4u) << "the template at 1x, 2x, 5x and 10x";
            EXPECT_EQ(payload->snapshot.hotSpot,
                      SystemCursorController::syntheticSnapshot(*c.templateForIdentifier(testCase.identifier))
                          .hotSpot);
        }
    }

    // A strong cached arrow wins the canonical choice over weak captured ones.
    cape[kGlobalCurrent].snapshot.size = {24, 35};
    log.clear();
    // With size 24x35 and two images, the cape arrow meets the strength thresholds tested below
    // (24 ≥ 24, 35 ≥ 30, 2 images), so it is picked as canonical and logged with that size and
    // count.
    const auto canonical = c.resolveCanonicalArrowPayload(marker, cape, true, false);
    ASSERT_TRUE(canonical.has_value());
    EXPECT_EQ(canonical->source, "cape");
    EXPECT_TRUE(logged(Level::Info, "Canonical arrow payload selected identifier=" + kGlobalCurrent +
                                        " source=cape size=24.0x35.0 images=2"));
}

// Boundaries are inclusive: 24x30 with two images is strong, while 23.9 wide, 29.9 tall, one image
// or no images is not.
TEST_F(SystemCursorPayloadTest, StrengthNeedsTwoImagesAndTwentyFourByThirtyPoints) {
    const auto image = *Image::transparent(4, 4);
    struct Case {
        std::size_t images;
        Size size;
        bool strong;
    };
    for (const auto& [images, size, strong] : std::vector<Case>{{2, {24, 30}, true},
                                                                {4, {32, 43}, true},
                                                                {1, {32, 43}, false},
                                                                {2, {23.9, 43}, false},
                                                                {2, {32, 29.9}, false},
                                                                {0, {32, 43}, false}}) {
        // Only the size and the image count are set; the check is run on an otherwise default
        // payload.
        SystemCursorController::ResolvedPayload payload;
        payload.snapshot.size = size;
        // Copies of one 4x4 transparent image are used: only how many images there are matters,
        // not their pixels.
        payload.images.assign(images, image);
        EXPECT_EQ(SystemCursorController::isStrongPayload(payload), strong)
            << images << " images " << size.width << "x" << size.height;
    }
}

} // namespace
} // namespace vd
