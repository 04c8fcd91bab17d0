// The simulated drawing service: fixed text metrics and repeatable pixels.

#include "platform/sim/sim_platform.h"
#include "tests/platform/graphics_test_support.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

using test::alphaAt;

// Width is 0.6 of the font size per code point and height 1.2 of it, whatever the bytes: "En" at
// 10 gives 2 × 6 by 12, "简" at 20 gives 12 by 24, and empty text keeps the height of 12.
TEST(SimGraphics, TextMetricsCountCodePoints) {
    auto graphics = sim::makeSimGraphics();
    auto canvas = graphics->createCanvas(10, 10, {10, 10});
    EXPECT_EQ(canvas->measureText("En", 10), (Size{12, 12}));
    EXPECT_EQ(canvas->measureText("Ру", 10), (Size{12, 12})); // two code points, four bytes
    EXPECT_EQ(canvas->measureText("简", 20), (Size{12, 24}));
    EXPECT_EQ(canvas->measureText("", 10), (Size{0, 12}));
}

TEST(SimGraphics, TextIsOneBoxPerCharacterBelowTheTopLeft) {
    auto graphics = sim::makeSimGraphics();
    auto canvas = graphics->createCanvas(40, 20, {40, 20});
    // With a 10-point font each character has a 6-point cell; its box spans 4 points of it
    // across and 3...10 points below the rectangle's top (20).
    canvas->drawText("A B", {0, 8, 18, 12}, 10, Color::black());
    const Image image = *canvas->makeImage();
    // The y axis points up, so points 17 down to 10 are image rows 3 to 10 from the top; columns
    // 2, 8 and 14 fall in the first, blank and third cells.
    EXPECT_EQ(alphaAt(image, 2, 5), 255);
    EXPECT_EQ(alphaAt(image, 8, 5), 0); // the blank
    EXPECT_EQ(alphaAt(image, 14, 5), 255);
    EXPECT_EQ(alphaAt(image, 2, 0), 0);
    EXPECT_EQ(alphaAt(image, 2, 12), 0);
}

TEST(SimGraphics, SameDrawingGivesSameBytes) {
    auto draw = [] {
        auto graphics = sim::makeSimGraphics();
        // Pixels are twice the points and the other values are fractional; each call builds its
        // own service and canvas.
        auto canvas = graphics->createCanvas(64, 86, {32, 43});
        canvas->drawReferenceCursor(ReferenceCursor::Arrow, {0, 11, 24, 24});
        canvas->fillOval({13.3, 0.5, 18, 18}, Color::rgb(0, 0.2, 0.7));
        canvas->strokeOval({13.3, 0.5, 18, 18}, Color::white().withAlpha(0.85), 1);
        canvas->drawText("En", {16, 3, 12, 12}, 9.72, Color::white());
        return *canvas->makeImage();
    };
    EXPECT_TRUE(draw().samePixels(draw()));
}

TEST(SimGraphics, ShapesPartlyOffTheCanvasAreClipped) {
    auto graphics = sim::makeSimGraphics();
    auto canvas = graphics->createCanvas(10, 10, {10, 10});
    canvas->fillOval({-20, -20, 25, 25}, Color::black());
    canvas->fillOval({8, -40, 100, 100}, Color::black());
    canvas->drawImage(*Image::transparent(3, 3), {-5, -5, 30, 30});
    const Image image = *canvas->makeImage();
    // Pixel (0, 9) is point (0.5, 0.5), inside the first oval (centre -7.5, -7.5, radius 12.5);
    // pixel (5, 5) is outside both ovals, and the transparent image adds nothing.
    EXPECT_EQ(alphaAt(image, 0, 9), 255);
    EXPECT_GT(alphaAt(image, 9, 0), 0);
    EXPECT_EQ(alphaAt(image, 5, 5), 0);
}

} // namespace
} // namespace vd
