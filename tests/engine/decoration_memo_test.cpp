// Reused decorations must always be what drawing the same inputs afresh gives.

#include "engine/decoration_memo.h"

#include "platform/platform.h"
#include "platform/qt/qt_graphics.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vd {
namespace {

// Bundles every argument that decoratePayload takes, so a case can copy the base inputs and change
// exactly one of them; the three resize flags start false.
struct Inputs {
    CursorSnapshot snapshot;
    CursorMarker marker;
    std::optional<CursorTemplate> cursorTemplate;
    bool isH = false, isV = false, isDiag = false;
};

// Only the text and the three colours are set, so diameter and border width keep their defaults;
// the "diameter" and "border" cases below therefore change fields the base leaves at their
// defaults.
CursorMarker letterBadge(const std::string& text) {
    CursorMarker marker;
    marker.text = text;
    marker.fillColor = Color::systemRed();
    marker.textColor = Color::white();
    marker.borderColor = Color::white();
    return marker;
}

// A 24x24 snapshot with hot spot (4,4) that declares one frame but carries two reference-arrow
// images, rendered with last arguments 1 and 2; the "frame dropped" case removes the second.
CursorSnapshot arrowSnapshot() {
    CursorSnapshot snapshot;
    snapshot.size = {24, 24};
    snapshot.hotSpot = {4, 4};
    snapshot.frameCount = 1;
    snapshot.images = {*CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt, 1),
                       *CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt, 2)};
    return snapshot;
}

// The reference result: the renderer is called directly with the same arguments, so nothing
// remembered can influence it.
CursorRenderer::DecoratedPayload drawnAfresh(const Inputs& in) {
    return CursorRenderer::decoratePayload(in.snapshot, in.marker, in.cursorTemplate, in.isH, in.isV,
                                           in.isDiag);
}

// Passes exactly the same arguments as drawnAfresh, so any difference between the two results can
// only come from the memo.
CursorRenderer::DecoratedPayload throughMemo(DecorationMemo& memo, const Inputs& in) {
    return memo.decorate(in.snapshot, in.marker, in.cursorTemplate, in.isH, in.isV, in.isDiag);
}

// Compares geometry and pixels image by image, not object identity. The ASSERT on the image count
// stops the test before the loop could index past the shorter list.
void expectSame(const CursorRenderer::DecoratedPayload& got, const CursorRenderer::DecoratedPayload& want) {
    EXPECT_EQ(got.snapshot.size, want.snapshot.size);
    EXPECT_EQ(got.snapshot.hotSpot, want.snapshot.hotSpot);
    EXPECT_EQ(got.snapshot.frameCount, want.snapshot.frameCount);
    ASSERT_EQ(got.images.size(), want.images.size());
    for (std::size_t i = 0; i < got.images.size(); ++i)
        EXPECT_TRUE(got.images[i].samePixels(want.images[i])) << "frame " << i;
}

// Tests run on the simulated platform from SimTest; its platform member is what the last test
// reinstalls when it finishes.
class DecorationMemoTest : public test::SimTest {};

// A memo result must match a fresh drawing. A second call with the same inputs must hand back the
// very same image objects, which shows the result was reused rather than redrawn.
TEST_F(DecorationMemoTest, SameInputsGiveTheSameImagesAgain) {
    DecorationMemo memo;
    const Inputs in{arrowSnapshot(), letterBadge("En"), CursorTemplate::arrow};
    const auto first = throughMemo(memo, in);
    expectSame(first, drawnAfresh(in));
    const auto again = throughMemo(memo, in);
    ASSERT_EQ(again.images.size(), first.images.size());
    for (std::size_t i = 0; i < first.images.size(); ++i)
        EXPECT_TRUE(again.images[i].isSameObject(first.images[i]));
}

// After the base inputs were decorated, each changed input is drawn for itself, and the base
// inputs still give their own decoration.
TEST_F(DecorationMemoTest, AnyChangedInputIsDrawnAfresh) {
    // A readable name for SCOPED_TRACE plus a mutation that alters exactly one input of a copy of
    // the base.
    struct Case {
        const char* name;
        std::function<void(Inputs&)> change;
    };
    const std::vector<Case> cases = {
        {"text", [](Inputs& in) { in.marker.text = "Ру"; }},
        {"no text", [](Inputs& in) { in.marker.text.reset(); }},
        {"fill", [](Inputs& in) { in.marker.fillColor = Color::rgb(0.1, 0.4, 0.9); }},
        {"diameter", [](Inputs& in) { in.marker.diameter = 22; }},
        {"border", [](Inputs& in) { in.marker.borderWidth = 0; }},
        {"template", [](Inputs& in) { in.cursorTemplate = CursorTemplate::iBeam; }},
        {"no template", [](Inputs& in) { in.cursorTemplate.reset(); }},
        {"horizontal resize", [](Inputs& in) { in.isH = true; }},
        {"vertical resize", [](Inputs& in) { in.isV = true; }},
        {"diagonal resize", [](Inputs& in) { in.isDiag = true; }},
        {"size", [](Inputs& in) { in.snapshot.size.width = 30; }},
        {"hot spot", [](Inputs& in) { in.snapshot.hotSpot.y = 6; }},
        {"frame dropped", [](Inputs& in) { in.snapshot.images.pop_back(); }},
        {"other image",
         [](Inputs& in) {
             in.snapshot.images[0] = *CursorRenderer::render(ReferenceCursor::IBeam, std::nullopt, 1);
         }},
    };
    // Each case gets its own memo, so an entry stored by an earlier case cannot hide a wrong
    // lookup in a later one.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        DecorationMemo memo;
        const Inputs base{arrowSnapshot(), letterBadge("En"), CursorTemplate::arrow};
        const auto baseFirst = throughMemo(memo, base);
        Inputs changed = base;
        each.change(changed);
        expectSame(throughMemo(memo, changed), drawnAfresh(changed));
        expectSame(throughMemo(memo, base), drawnAfresh(base));
        // Identity, not just equal pixels: the base decoration must still be the one remembered
        // before the changed inputs were stored.
        EXPECT_TRUE(throughMemo(memo, base).images[0].isSameObject(baseFirst.images[0]));
    }
}

// Each round uses kRememberedMarkers + 2 distinct markers, because i runs from 0 to
// kRememberedMarkers + 1 inclusive; with a limit of 4 that would be L0 to L5, six markers. The
// second round revisits markers that may have been dropped, and every result must still match a
// fresh drawing.
TEST_F(DecorationMemoTest, MoreMarkersThanKeptStayCorrect) {
    DecorationMemo memo;
    const CursorSnapshot snapshot = arrowSnapshot();
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i <= DecorationMemo::kRememberedMarkers + 1; ++i) {
            SCOPED_TRACE(i);
            const Inputs in{snapshot, letterBadge("L" + std::to_string(i)), CursorTemplate::arrow};
            expectSame(throughMemo(memo, in), drawnAfresh(in));
        }
}

// Results drawn by the simulated graphics must not be reused once another graphics service is
// installed, both for decorate and for undecoratedTemplateImages.
TEST_F(DecorationMemoTest, AnotherDrawingServiceDrawsAgain) {
    DecorationMemo memo;
    const Inputs in{arrowSnapshot(), letterBadge("En"), CursorTemplate::arrow};
    const auto simImages = memo.undecoratedTemplateImages(CursorTemplate::iBeam);
    const auto simDrawn = throughMemo(memo, in);

    // A simulated platform backed by Qt graphics; installing it replaces the drawing service that
    // the memo's earlier results came from.
    sim::SimPlatform qtPlatform(qt::makeQtGraphics());
    Platform::install(&qtPlatform);
    const auto qtDrawn = throughMemo(memo, in);
    // A new object proves the Qt service redrew the image; the check that follows proves the
    // pixels still match a fresh drawing.
    EXPECT_FALSE(qtDrawn.images[0].isSameObject(simDrawn.images[0]));
    expectSame(qtDrawn, drawnAfresh(in));
    const auto qtImages = memo.undecoratedTemplateImages(CursorTemplate::iBeam);
    const auto qtFresh = CursorRenderer::fallbackImages(CursorTemplate::iBeam, std::nullopt);
    ASSERT_EQ(qtImages.size(), qtFresh.size());
    for (std::size_t i = 0; i < qtImages.size(); ++i) {
        EXPECT_TRUE(qtImages[i].samePixels(qtFresh[i]));
        EXPECT_FALSE(qtImages[i].isSameObject(simImages[i]));
    }
    // Reinstalls the fixture's own platform so later tests do not run against the stack-local Qt
    // platform after it is destroyed.
    Platform::install(&platform);
}

} // namespace
} // namespace vd
