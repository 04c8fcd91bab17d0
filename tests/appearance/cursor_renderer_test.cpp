#include "appearance/cursor_renderer.h"

#include "tests/support/recording_canvas.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vd {
namespace {

using test::RecordingCanvas;
using Kind = RecordingCanvas::Kind;

const Color kFill = Color::rgb(0, 1, 0);
const Color kText = Color::white();
const Color kBorder = Color::black().withAlpha(0.85);

CursorMarker letterMarker(std::string text = "En", double diameter = 18, double borderWidth = 1) {
    return CursorMarker{std::move(text), kFill, kText, kBorder, diameter, borderWidth};
}

CursorMarker dotMarker() {
    return CursorMarker{std::nullopt, kFill, Color::clear(), kBorder, 18, 1.4};
}

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// What drawMarker did on a recording canvas.
struct Drawn {
    std::vector<RecordingCanvas::Call> calls;
    std::vector<double> measuredFontSizes;
};

Drawn drawOn(Size size, const CursorMarker& marker, std::optional<Rect> preferred = std::nullopt,
             bool h = false, bool v = false, bool g = false) {
    RecordingCanvas canvas(size);
    CursorRenderer::drawMarker(canvas, marker, size, preferred, h, v, g);
    return {canvas.calls(), canvas.measuredFontSizes()};
}

// The badge rectangle drawMarker chose on a canvas of `size`.
Rect badgeOn(Size size, const CursorMarker& marker, std::optional<Rect> preferred = std::nullopt,
             bool h = false, bool v = false, bool g = false) {
    const Drawn drawn = drawOn(size, marker, preferred, h, v, g);
    EXPECT_FALSE(drawn.calls.empty());
    if (drawn.calls.empty())
        return {};
    EXPECT_EQ(drawn.calls.front().kind, Kind::FillOval);
    return drawn.calls.front().rect;
}

// --- badge size and placement -------------------------------------------------------

TEST(CursorRendererMarker, CanvasesWithoutRoomDrawNothing) {
    for (Size size : {Size{5, 5}, Size{3, 3}, Size{5, 40}, Size{40, 5}, Size{0, 0}})
        EXPECT_TRUE(drawOn(size, letterMarker()).calls.empty()) << size.width << "x" << size.height;
    // Just over the limit draws, with the badge at its floor of 10.
    expectRect(badgeOn({5.01, 40}, letterMarker()), {0.5, 0.5, 10, 10});
}

TEST(CursorRendererMarker, BadgeDiameterFollowsTheUsableArea) {
    struct Case {
        Size canvas;
        double markerDiameter;
        double expected;
    };
    for (const Case& c : {Case{{19, 19}, 18, 18}, Case{{40, 40}, 18, 18}, Case{{12, 40}, 18, 11},
                          Case{{8, 40}, 18, 10}, Case{{40, 8}, 18, 10}, Case{{40, 40}, 8, 8}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.canvas.width << "x" << c.canvas.height << " D=" << c.markerDiameter);
        const Rect badge = badgeOn(c.canvas, letterMarker("En", c.markerDiameter));
        EXPECT_DOUBLE_EQ(badge.width(), c.expected);
        EXPECT_DOUBLE_EQ(badge.height(), c.expected);
    }
}

TEST(CursorRendererMarker, WithoutBoundsTheBadgeSitsInTheBottomRightCorner) {
    expectRect(badgeOn({40, 40}, letterMarker()), {21.5, 0.5, 18, 18});
    // A canvas narrower than three quarters of its height centres the badge instead:
    // x = 16 - 0.35 * 18 + 3.
    expectRect(badgeOn({32, 43}, letterMarker()), {12.7, 0.5, 18, 18});
}

TEST(CursorRendererMarker, TallNarrowShapeCentresTheBadgeAndDropsItFurther) {
    // An 8 x 20 text cursor: the reference is the shape grown by 2, (8, 23, 12, 24); the
    // badge hangs 0.5 * 18 + 2 + 10 below it and starts 0.35 * 18 - 3 left of its middle.
    expectRect(badgeOn({40, 50}, letterMarker(), Rect{10, 25, 8, 20}), {10.7, 2, 18, 18});
}

TEST(CursorRendererMarker, ResizeCursorsMoveTheBadgeFurtherOut) {
    struct Case {
        const char* name;
        bool h, v, g;
        Rect expected;
    };
    // Shape (10, 30, 20, 20) on a 60 x 60 canvas; base gap 0.09 * 18 = 1.62, drop 11.
    const Case cases[] = {
        {"plain", false, false, false, {36.62, 19, 18, 18}},
        {"horizontal", true, false, false, {36.62, 19, 18, 18}},
        {"vertical", false, true, false, {31.62, 10, 18, 18}},
        {"diagonal", false, false, true, {32.97, 17.65, 18, 18}},
        {"horizontal and diagonal", true, false, true, {37.97, 17.65, 18, 18}},
        {"all three", true, true, true, {37.97, 8.65, 18, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(badgeOn({60, 60}, letterMarker(), Rect{10, 30, 20, 20}, c.h, c.v, c.g), c.expected);
    }
    // The diagonal shift follows the marker's own diameter (30), not the badge's (24 here):
    // gap = 0.09 * 24 + 0.075 * 30.
    expectRect(badgeOn({60, 25}, letterMarker("En", 30), Rect{5, 12, 25, 10}, false, false, true),
               {30 + 0.09 * 24 + 0.075 * 30, 0.5, 24, 24});
}

TEST(CursorRendererMarker, KeepsClearOfTheShapeByMovingDown) {
    // Clamped against the right edge, the badge overlaps the shape; moving right is clamped
    // back, so it moves down by 0.18 * 18 per pass until clear: 9 -> 5.76 -> 2.52 -> 0.5.
    expectRect(badgeOn({48, 40}, letterMarker(), Rect{0.5, 20, 30, 19.5}), {29.5, 0.5, 18, 18});
}

TEST(CursorRendererMarker, KeepsClearOfTheShapeByMovingRightWhenThatIsEnough) {
    // A one-point line at the left edge: the centred badge is clamped to x 0.5 and overlaps
    // it by half a point; one step right (0.14 * 18) clears it.
    expectRect(badgeOn({40, 60}, letterMarker(), Rect{0, 2, 1, 40}), {3.02, 0.5, 18, 18});
}

TEST(CursorRendererMarker, StaysOverlappingWhenTheCanvasHasNoFreeSpace) {
    expectRect(badgeOn({40, 40}, letterMarker(), Rect{0.5, 0.5, 30, 39}), {21.5, 0.5, 18, 18});
    expectRect(badgeOn({40, 40}, letterMarker(), Rect{0, 0, 40, 40}), {21.5, 0.5, 18, 18});
}

TEST(CursorRendererMarker, EmptyOrOutsideBoundsFallBackToTheWholeCanvas) {
    // Bounds of zero size, or small bounds wholly outside the canvas, place the badge as if
    // there were none; they cannot be overlapped either.
    expectRect(badgeOn({40, 40}, letterMarker(), Rect{100, 100, 0, 0}), {21.5, 0.5, 18, 18});
    expectRect(badgeOn({40, 40}, letterMarker(), Rect{-30, -30, 5, 5}), {21.5, 0.5, 18, 18});
}

// --- disc, outline and text ---------------------------------------------------------

TEST(CursorRendererMarker, DrawsDiscOutlineAndCentredText) {
    const Drawn drawn = drawOn({40, 40}, letterMarker());
    ASSERT_EQ(drawn.calls.size(), 3u);
    const Rect badge{21.5, 0.5, 18, 18};
    EXPECT_EQ(drawn.calls[0].kind, Kind::FillOval);
    EXPECT_EQ(drawn.calls[0].color, kFill);
    EXPECT_EQ(drawn.calls[1].kind, Kind::StrokeOval);
    expectRect(drawn.calls[1].rect, badge);
    EXPECT_EQ(drawn.calls[1].color, kBorder);
    EXPECT_DOUBLE_EQ(drawn.calls[1].lineWidth, 1);
    const auto& text = drawn.calls[2];
    EXPECT_EQ(text.kind, Kind::DrawText);
    EXPECT_EQ(text.text, "En");
    EXPECT_EQ(text.color, kText);
    // 0.54 * 18 fits at once: 2 x 0.6 x 9.72 wide, 1.2 x 9.72 high, centred on the badge.
    EXPECT_DOUBLE_EQ(text.fontSize, 18 * 0.54);
    EXPECT_EQ(drawn.measuredFontSizes.size(), 1u);
    expectRect(text.rect, {30.5 - 11.664 / 2, 9.5 - 11.664 / 2, 11.664, 11.664});
}

TEST(CursorRendererMarker, BorderWidthZeroFillsOnly) {
    const Drawn drawn = drawOn({40, 40}, letterMarker("En", 18, 0));
    EXPECT_TRUE(std::none_of(drawn.calls.begin(), drawn.calls.end(),
                             [](const auto& call) { return call.kind == Kind::StrokeOval; }));
    EXPECT_EQ(drawn.calls.front().kind, Kind::FillOval);
    EXPECT_EQ(drawn.calls.back().kind, Kind::DrawText);
}

TEST(CursorRendererMarker, DotStyleDrawsOnlyTheDisc) {
    const Drawn drawn = drawOn({40, 40}, dotMarker());
    ASSERT_EQ(drawn.calls.size(), 2u);
    EXPECT_EQ(drawn.calls[0].kind, Kind::FillOval);
    EXPECT_EQ(drawn.calls[1].kind, Kind::StrokeOval);
    EXPECT_DOUBLE_EQ(drawn.calls[1].lineWidth, 1.4);
    EXPECT_TRUE(drawn.measuredFontSizes.empty());
}

TEST(CursorRendererMarker, LongTextShrinksInHalfPointSteps) {
    // "DEU" at 9.72 is 17.5 wide, over 78 % of 18 (14.04): four steps down to 7.72.
    const Drawn drawn = drawOn({40, 40}, letterMarker("DEU"));
    ASSERT_EQ(drawn.measuredFontSizes.size(), 5u);
    for (std::size_t i = 0; i < drawn.measuredFontSizes.size(); ++i)
        EXPECT_NEAR(drawn.measuredFontSizes[i], 9.72 - 0.5 * static_cast<double>(i), 1e-9);
    const auto& text = drawn.calls.back();
    EXPECT_NEAR(text.fontSize, 7.72, 1e-9);
    expectRect(text.rect, {30.5 - 1.8 * 7.72 / 2, 9.5 - 1.2 * 7.72 / 2, 1.8 * 7.72, 1.2 * 7.72});
}

TEST(CursorRendererMarker, TextThatNeverFitsStopsAtTheFloor) {
    // From 9.72 the last step goes from 5.72 to 5.22; from the minimum start of 7 it ends
    // at exactly 5.5.
    EXPECT_NEAR(drawOn({40, 40}, letterMarker("ABCDEFGHIJ")).calls.back().fontSize, 5.22, 1e-9);
    EXPECT_NEAR(drawOn({8, 40}, letterMarker("ABCDEFGHIJ")).calls.back().fontSize, 5.5, 1e-9);
    // A small badge starts the text at 7 points, not 0.54 of its width, and shrinks it
    // until it is no higher than 72 % of the badge: 7 -> 6.5 -> 6.
    const Drawn small = drawOn({8, 40}, letterMarker("E"));
    ASSERT_FALSE(small.measuredFontSizes.empty());
    EXPECT_DOUBLE_EQ(small.measuredFontSizes.front(), 7);
    EXPECT_DOUBLE_EQ(small.calls.back().fontSize, 6);
}

// --- preferred bounds ---------------------------------------------------------------

// An 8 x 4 image, visible only at columns 2...4 of rows 1...2, in `layout`; every other
// byte (colour, unused alpha positions, row padding) is non-zero so that reading the wrong
// byte shows.
Image boundsProbe(AlphaInfo layout, int padding = 0) {
    const int width = 8, height = 4, bytesPerRow = width * 4 + padding;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow) * height, 0x7F);
    const int alpha = (layout == AlphaInfo::PremultipliedFirst || layout == AlphaInfo::First ||
                       layout == AlphaInfo::NoneSkipFirst)
                          ? 0
                          : 3;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const bool visible = row >= 1 && row <= 2 && column >= 2 && column <= 4;
            bytes[static_cast<std::size_t>(row * bytesPerRow + column * 4 + alpha)] = visible ? 0xFF : 0;
        }
    return *Image::make(width, height, bytesPerRow, layout, std::move(bytes));
}

TEST(CursorRendererBounds, FindsVisiblePixelsInEveryAlphaLayout) {
    // Drawn into (0, 10, 16, 8): two points per pixel each way.
    for (AlphaInfo layout : {AlphaInfo::PremultipliedLast, AlphaInfo::PremultipliedFirst, AlphaInfo::Last,
                             AlphaInfo::First, AlphaInfo::NoneSkipLast, AlphaInfo::NoneSkipFirst}) {
        SCOPED_TRACE(static_cast<int>(layout));
        for (int padding : {0, 12}) {
            const auto bounds = CursorRenderer::preferredBounds(boundsProbe(layout, padding), {0, 10, 16, 8});
            ASSERT_TRUE(bounds.has_value());
            expectRect(*bounds, {4, 12, 6, 4});
        }
    }
}

TEST(CursorRendererBounds, NoBoundsWithoutAlphaOrVisiblePixels) {
    EXPECT_FALSE(CursorRenderer::preferredBounds(boundsProbe(AlphaInfo::None), {0, 0, 8, 4}));
    EXPECT_FALSE(CursorRenderer::preferredBounds(boundsProbe(AlphaInfo::Only), {0, 0, 8, 4}));
    EXPECT_FALSE(CursorRenderer::preferredBounds(*Image::transparent(16, 16), {0, 0, 16, 16}));
}

TEST(CursorRendererBounds, TinyBoundsAreAtLeastOnePointThenKeptInsideTheDrawing) {
    auto image = *Image::make(1, 1, 4, AlphaInfo::PremultipliedLast, {0, 0, 0, 1});
    expectRect(*CursorRenderer::preferredBounds(image, {3, 4, 0.5, 0.25}), {3, 4, 0.5, 0.25});
    expectRect(*CursorRenderer::preferredBounds(image, {3, 4, 5, 5}), {3, 4, 5, 5});
}

// --- decoration ---------------------------------------------------------------------

class CursorRendererTest : public test::SimTest {};

// An opaque red square of `visiblePixels` in the top-left corner of a `pixels` image.
Image cursorImage(int pixels, int visiblePixels) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pixels) * pixels * 4, 0);
    for (int row = 0; row < visiblePixels; ++row)
        for (int column = 0; column < visiblePixels; ++column) {
            auto* p = bytes.data() + (static_cast<std::size_t>(row) * pixels + column) * 4;
            p[0] = 255, p[3] = 255;
        }
    return *Image::make(pixels, pixels, pixels * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

CursorSnapshot snapshotOf(Size size, std::vector<Image> images) {
    return CursorSnapshot{size, {4, 5}, 3, 0.25, std::move(images)};
}

std::array<int, 4> pixelAt(const Image& image, int column, int row) {
    const auto* p = image.bytes().data() + static_cast<std::size_t>(row) * image.bytesPerRow() + column * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(CursorRendererTest, WithoutMarkerReturnsTheInputUnchanged) {
    const CursorSnapshot input = snapshotOf({32, 32}, {cursorImage(32, 10), cursorImage(64, 20)});
    const auto result =
        CursorRenderer::decoratePayload(input, std::nullopt, CursorTemplate::iBeam, true, true, true);
    EXPECT_EQ(result.snapshot.size, input.size);
    EXPECT_EQ(result.snapshot.hotSpot, input.hotSpot);
    EXPECT_EQ(result.snapshot.frameCount, 3u);
    ASSERT_EQ(result.images.size(), 2u);
    EXPECT_TRUE(result.images[0].isSameObject(input.images[0]));
    EXPECT_TRUE(result.images[1].isSameObject(input.images[1]));
}

TEST_F(CursorRendererTest, EnlargesToTheRightAndDownwardsAtEachImagesDensity) {
    const CursorSnapshot input = snapshotOf({32, 32}, {cursorImage(32, 10), cursorImage(64, 20)});
    const auto result =
        CursorRenderer::decoratePayload(input, letterMarker(), CursorTemplate::arrow, false, false, false);
    EXPECT_EQ(result.snapshot.size, (Size{32, 43}));
    EXPECT_EQ(result.snapshot.hotSpot, (Point{4, 5}));
    EXPECT_EQ(result.snapshot.frameCount, 3u);
    EXPECT_EQ(result.snapshot.frameDuration, 0.25);
    ASSERT_EQ(result.snapshot.images.size(), 2u);
    EXPECT_TRUE(result.snapshot.images[0].isSameObject(input.images[0]));
    ASSERT_EQ(result.images.size(), 2u);
    EXPECT_EQ(result.images[0].width(), 32);
    EXPECT_EQ(result.images[0].height(), 43);
    EXPECT_EQ(result.images[1].width(), 64);
    EXPECT_EQ(result.images[1].height(), 86);
    // The captured picture keeps its place at the top left.
    EXPECT_EQ(pixelAt(result.images[0], 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result.images[1], 19, 19), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result.images[1], 21, 2)[3], 0);
}

TEST_F(CursorRendererTest, ExtraRoomDependsOnTemplateAndResizeKind) {
    struct Case {
        const char* name;
        std::optional<CursorTemplate> cursorTemplate;
        bool h, v, g;
        Size expected;
    };
    const Case cases[] = {
        {"no template", std::nullopt, false, false, false, {32, 43}},
        {"iBeam", CursorTemplate::iBeam, false, false, false, {58, 62}},
        {"pointingHand", CursorTemplate::pointingHand, false, false, false, {58, 62}},
        {"horizontal resize", std::nullopt, true, false, false, {60, 52}},
        {"vertical resize", std::nullopt, false, true, false, {52, 62}},
        {"diagonal resize", std::nullopt, false, false, true, {58, 58}},
        {"iBeam and horizontal", CursorTemplate::iBeam, true, false, false, {60, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CursorRenderer::decoratePayload(snapshotOf({32, 32}, {cursorImage(32, 10)}),
                                                            letterMarker(), c.cursorTemplate, c.h, c.v, c.g);
        EXPECT_EQ(result.snapshot.size, c.expected);
        ASSERT_EQ(result.images.size(), 1u);
        EXPECT_EQ(result.images[0].width(), static_cast<int>(c.expected.width));
        EXPECT_EQ(result.images[0].height(), static_cast<int>(c.expected.height));
    }
}

TEST_F(CursorRendererTest, SmallAndEmptySnapshotsGrowToFitTheBadge) {
    const auto small = CursorRenderer::decoratePayload(snapshotOf({10, 10}, {cursorImage(10, 4)}),
                                                       letterMarker(), {}, false, false, false);
    EXPECT_EQ(small.snapshot.size, (Size{24, 24}));

    // No size: density 1, a (D + 6) square canvas.
    const auto empty = CursorRenderer::decoratePayload(snapshotOf({0, 0}, {cursorImage(5, 5)}),
                                                       letterMarker(), {}, false, false, false);
    EXPECT_EQ(empty.snapshot.size, (Size{24, 24}));
    ASSERT_EQ(empty.images.size(), 1u);
    EXPECT_EQ(empty.images[0].width(), 24);
    EXPECT_EQ(empty.images[0].height(), 24);
}

TEST_F(CursorRendererTest, BadgeGoesBesideTheVisiblePixelsOrAgainstTheWholeCanvas) {
    // Dot style in pure green, so its pixels are easy to find.
    const CursorMarker dot = dotMarker();
    // Visible 10 x 10 at the top left: the badge is centred under it at (1.7, 12) and
    // does not cover the canvas's lower right.
    const auto besideShape = CursorRenderer::decoratePayload(snapshotOf({32, 32}, {cursorImage(32, 10)}), dot,
                                                             {}, false, false, false);
    ASSERT_EQ(besideShape.images.size(), 1u);
    EXPECT_EQ(pixelAt(besideShape.images[0], 10, 43 - 21), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(besideShape.images[0], 21, 43 - 9)[3], 0);

    // Fully transparent: no bounds, so the badge is placed against the whole 32 x 43 canvas,
    // centred, clamped to the bottom: (12.7, 0.5).
    const auto wholeCanvas = CursorRenderer::decoratePayload(snapshotOf({32, 32}, {cursorImage(32, 0)}), dot,
                                                             {}, false, false, false);
    ASSERT_EQ(wholeCanvas.images.size(), 1u);
    EXPECT_EQ(pixelAt(wholeCanvas.images[0], 21, 43 - 9), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(wholeCanvas.images[0], 10, 43 - 21)[3], 0);
}

TEST_F(CursorRendererTest, FramesThatCannotBeDrawnAreLeftOut) {
    // At 0.1 points, a 100-pixel frame would need a 24000-pixel canvas; the 1-pixel frame
    // is drawn.
    const CursorSnapshot input = snapshotOf({0.1, 0.1}, {cursorImage(100, 100), cursorImage(1, 1)});
    const auto result = CursorRenderer::decoratePayload(input, letterMarker(), {}, false, false, false);
    EXPECT_EQ(result.snapshot.images.size(), 2u);
    ASSERT_EQ(result.images.size(), 1u);
    EXPECT_EQ(result.images[0].width(), 240);
}

// --- reference cursor pictures ------------------------------------------------------

TEST_F(CursorRendererTest, RenderMakesPicturesAtTheAskedScale) {
    const Size size = platform.graphics().referenceCursor(ReferenceCursor::Arrow).size;
    const auto twice = CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt, 2);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->width(), static_cast<int>(size.width * 2));
    EXPECT_EQ(twice->height(), static_cast<int>(size.height * 2));

    const auto none = CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt, 0);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->width(), 1);
    EXPECT_EQ(none->height(), 1);

    EXPECT_FALSE(CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt,
                                        std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(CursorRenderer::render(ReferenceCursor::Arrow, std::nullopt, 1e12));
}

TEST_F(CursorRendererTest, RenderDrawsTheMarkerIntoTheCursorBox) {
    const auto plain = CursorRenderer::render(ReferenceCursor::IBeam, std::nullopt, 1);
    const auto marked = CursorRenderer::render(ReferenceCursor::IBeam, dotMarker(), 1);
    ASSERT_TRUE(plain && marked);
    EXPECT_EQ(marked->width(), plain->width());
    // 16 x 24 points without bounds: d = 15 (the inset width), centred and clamped to
    // (0.5, 0.5); the badge's middle pixel is the dot's green.
    const Size size = platform.graphics().referenceCursor(ReferenceCursor::IBeam).size;
    ASSERT_EQ(size, (Size{16, 24}));
    EXPECT_EQ(pixelAt(*marked, 8, 24 - 8), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_FALSE(plain->samePixels(*marked));
}

TEST_F(CursorRendererTest, FallbackImagesAreTheFourScales) {
    for (CursorTemplate t : {CursorTemplate::arrow, CursorTemplate::iBeam, CursorTemplate::pointingHand}) {
        SCOPED_TRACE(toString(t));
        const ReferenceCursor cursor = t == CursorTemplate::arrow   ? ReferenceCursor::Arrow
                                       : t == CursorTemplate::iBeam ? ReferenceCursor::IBeam
                                                                    : ReferenceCursor::PointingHand;
        const Size size = platform.graphics().referenceCursor(cursor).size;
        const auto images = CursorRenderer::fallbackImages(t, std::nullopt);
        ASSERT_EQ(images.size(), 4u);
        const int scales[] = {1, 2, 5, 10};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(images[i].width(), static_cast<int>(size.width) * scales[i]);
            EXPECT_EQ(images[i].height(), static_cast<int>(size.height) * scales[i]);
        }
        EXPECT_TRUE(images[1].samePixels(*CursorRenderer::render(cursor, std::nullopt, 2)));
        const auto marked = CursorRenderer::fallbackImages(t, letterMarker());
        ASSERT_EQ(marked.size(), 4u);
        EXPECT_FALSE(marked[0].samePixels(images[0]));
    }
}

} // namespace
} // namespace vd
