// The Qt drawing service: real glyphs for every badge script, crisp reference cursors.

#include "platform/qt/qt_graphics.h"
#include "tests/platform/graphics_test_support.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

using test::alphaAt;
using test::pixelAt;
using test::visiblePixelCount;

class QtGraphicsTest : public ::testing::Test {
  protected:
    // The text drawn white at 16 points on a 2x canvas.
    Image rendered(const std::string& text) {
        auto canvas = graphics->createCanvas(80, 80, {40, 40});
        EXPECT_NE(canvas, nullptr);
        const Size size = canvas->measureText(text, 16);
        canvas->drawText(text, {4, 4, size.width, size.height}, 16, Color::white());
        return *canvas->makeImage();
    }

    std::unique_ptr<Graphics> graphics = qt::makeQtGraphics();
};

TEST_F(QtGraphicsTest, EveryBadgeScriptHasRealGlyphs) {
    // A code point no font has comes out as the missing-glyph box; real glyphs differ from it
    // and from each other.
    const Image missing = rendered("\xF4\x8F\xBF\xBD"); // U+10FFFD
    for (const char* text : {"En", "Ру", "简", "繁", "DE", "Р", "у"}) {
        SCOPED_TRACE(text);
        const Image image = rendered(text);
        EXPECT_GT(visiblePixelCount(image), 30);
        EXPECT_FALSE(image.samePixels(missing));
    }
    EXPECT_FALSE(rendered("简").samePixels(rendered("繁")));
    EXPECT_FALSE(rendered("Р").samePixels(rendered("у")));
}

TEST_F(QtGraphicsTest, TextAtTheSmallestBadgeSizeStillShows) {
    auto canvas = graphics->createCanvas(20, 20, {20, 20});
    canvas->drawText("Ру", {2, 4, 12, 10}, 5.5, Color::black());
    EXPECT_GT(visiblePixelCount(*canvas->makeImage()), 10);
}

TEST_F(QtGraphicsTest, ReferenceCursorStraightEdgesLandOnPixelBoundaries) {
    // The I-beam's stem spans x 7...9 and its rim one point either side: at whole scales
    // those columns are solid, with no grey fringe.
    const ReferenceCursorInfo info = graphics->referenceCursor(ReferenceCursor::IBeam);
    for (int scale : {1, 2, 5, 10}) {
        SCOPED_TRACE(scale);
        auto canvas = graphics->createCanvas(static_cast<int>(info.size.width) * scale,
                                             static_cast<int>(info.size.height) * scale, info.size);
        canvas->drawReferenceCursor(ReferenceCursor::IBeam, {0, 0, info.size.width, info.size.height});
        const Image image = *canvas->makeImage();
        const int row = 12 * scale;
        for (int column = 7 * scale; column < 9 * scale; ++column)
            EXPECT_EQ(pixelAt(image, column, row), (std::array<int, 4>{0, 0, 0, 255})) << column;
        for (int column : {6 * scale, 9 * scale, 10 * scale - 1})
            EXPECT_EQ(pixelAt(image, column, row), (std::array<int, 4>{255, 255, 255, 255})) << column;
        EXPECT_EQ(alphaAt(image, 6 * scale - 1, row), 0);
        EXPECT_EQ(alphaAt(image, 10 * scale, row), 0);
    }
}

TEST_F(QtGraphicsTest, ArrowTipIsTheHotSpot) {
    const ReferenceCursorInfo info = graphics->referenceCursor(ReferenceCursor::Arrow);
    constexpr int kScale = 10;
    auto canvas = graphics->createCanvas(static_cast<int>(info.size.width) * kScale,
                                         static_cast<int>(info.size.height) * kScale, info.size);
    canvas->drawReferenceCursor(ReferenceCursor::Arrow, {0, 0, info.size.width, info.size.height});
    const Image image = *canvas->makeImage();
    const int x = static_cast<int>(info.hotSpot.x * kScale);
    const int y = static_cast<int>(info.hotSpot.y * kScale);
    // Just below and right of the tip is the body; above and left of it is the rim or nothing.
    EXPECT_LT(pixelAt(image, x + 2, y + 6)[0], 60);
    EXPECT_EQ(pixelAt(image, x + 2, y + 6)[3], 255);
    EXPECT_EQ(alphaAt(image, x - 12, y - 12), 0);
}

} // namespace
} // namespace vd
