// What every drawing service promises: checked against the Qt one and the simulated one.

#include "platform/qt/qt_graphics.h"
#include "platform/sim/sim_platform.h"
#include "tests/platform/graphics_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vd {
namespace {

using test::alphaAt;
using test::pixelAt;

// The name becomes the suffix of each test instance. The make function builds a fresh service for
// every test.
struct GraphicsMaker {
    const char* name;
    std::function<std::unique_ptr<Graphics>()> make;
};

class GraphicsContract : public ::testing::TestWithParam<GraphicsMaker> {
  protected:
    // ASSERT here stops the test before any method runs with a null service.
    void SetUp() override {
        graphics = GetParam().make();
        ASSERT_NE(graphics, nullptr);
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void. A failed creation is recorded, and null is returned to the caller.
    std::unique_ptr<Canvas> canvas(int pixelsWide, int pixelsHigh, Size points) {
        auto made = graphics->createCanvas(pixelsWide, pixelsHigh, points);
        EXPECT_NE(made, nullptr);
        return made;
    }

    static Image imageOf(const Canvas& canvas) {
        auto image = canvas.makeImage();
        EXPECT_TRUE(image.has_value());
        return *image;
    }

    std::unique_ptr<Graphics> graphics;
};

// Refused inputs include a pixel side that is zero, negative or above kMaxCanvasSide. A point size
// that is zero, negative, NaN or infinite is refused too.
TEST_P(GraphicsContract, RefusesCanvasesItCannotMake) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(graphics->createCanvas(0, 10, {10, 10}), nullptr);
    EXPECT_EQ(graphics->createCanvas(10, -1, {10, 10}), nullptr);
    EXPECT_EQ(graphics->createCanvas(kMaxCanvasSide + 1, 1, {10, 10}), nullptr);
    EXPECT_EQ(graphics->createCanvas(10, 10, {0, 10}), nullptr);
    EXPECT_EQ(graphics->createCanvas(10, 10, {10, -3}), nullptr);
    EXPECT_EQ(graphics->createCanvas(10, 10, {nan, 10}), nullptr);
    EXPECT_EQ(graphics->createCanvas(10, 10, {10, inf}), nullptr);
    // One pixel for a whole cursor is small but fine.
    EXPECT_NE(graphics->createCanvas(1, 1, {16, 16}), nullptr);
}

// Seven pixels × 4 bytes gives 28 bytes per row, so rows carry no padding. Every byte, alpha
// included, must start at zero.
TEST_P(GraphicsContract, NewCanvasIsTransparentRgbaOfItsPixelSize) {
    auto c = canvas(7, 5, {3.5, 2.5});
    EXPECT_EQ(c->size(), (Size{3.5, 2.5}));
    EXPECT_EQ(c->pixelsWide(), 7);
    EXPECT_EQ(c->pixelsHigh(), 5);
    const Image image = imageOf(*c);
    EXPECT_EQ(image.width(), 7);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.bytesPerRow(), 28);
    EXPECT_EQ(image.alphaInfo(), AlphaInfo::PremultipliedLast);
    for (auto byte : image.bytes())
        ASSERT_EQ(byte, 0);
}

TEST_P(GraphicsContract, PointsGrowUpwardsAndScaleToPixels) {
    // 2 pixels per point; the rectangle sits in the bottom-left quarter.
    auto c = canvas(40, 20, {20, 10});
    // At 2 pixels per point, points 0..10 across cover columns 0..19. Because y grows upwards,
    // points 0..5 high cover the bottom rows 10..19 of the 20 rows. The checks probe both inner
    // corners and the first pixel just outside on each side.
    c->fillRect({0, 0, 10, 5}, Color::rgb(1, 0, 0));
    const Image image = imageOf(*c);
    EXPECT_EQ(pixelAt(image, 0, 19), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image, 19, 10), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(alphaAt(image, 20, 10), 0);
    EXPECT_EQ(alphaAt(image, 19, 9), 0);
    EXPECT_EQ(alphaAt(image, 5, 2), 0);
}

TEST_P(GraphicsContract, OvalsAreFilledAntiAliasedAndStrokedAsRings) {
    auto filled = canvas(20, 20, {20, 20});
    // The disc is inscribed in the square from 2 to 18 at 1 pixel per point. The pixel (3, 3) has
    // its centre about 9.2 points from the centre at (10, 10), beyond the radius of 8, so it stays
    // empty. Scanning row 4 must find some pixel with partial alpha, which proves the edge is
    // anti-aliased.
    filled->fillOval({2, 2, 16, 16}, Color::rgb(0, 0, 1));
    const Image disc = imageOf(*filled);
    EXPECT_EQ(pixelAt(disc, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(alphaAt(disc, 0, 0), 0);
    EXPECT_EQ(alphaAt(disc, 3, 3), 0); // outside the circle, inside its square
    bool hasPartialEdge = false;
    for (int column = 0; column < 20; ++column)
        hasPartialEdge |= alphaAt(disc, column, 4) > 0 && alphaAt(disc, column, 4) < 255;
    EXPECT_TRUE(hasPartialEdge);

    auto stroked = canvas(20, 20, {20, 20});
    // A 2-point stroke centred on radius 8 fills radii 7 to 9. The centre and (10, 5), about 4.5
    // points from the centre, stay empty. The points (10, 2) and (2, 10) sit at 7.5 and must be
    // nearly opaque.
    stroked->strokeOval({2, 2, 16, 16}, Color::white(), 2);
    const Image ring = imageOf(*stroked);
    EXPECT_EQ(alphaAt(ring, 10, 10), 0);
    EXPECT_EQ(alphaAt(ring, 10, 5), 0);
    EXPECT_GT(alphaAt(ring, 10, 2), 200); // top of the ring: y 17..19 points, row 1..3 from the top
    EXPECT_GT(alphaAt(ring, 2, 10), 200);
}

TEST_P(GraphicsContract, CompositesSourceOver) {
    auto c = canvas(4, 4, {4, 4});
    c->fillRect({0, 0, 4, 4}, Color::rgb(1, 0, 0));
    // Half-alpha blue over opaque red gives premultiplied red and blue of about 255 × 0.5 = 127.5
    // and full alpha. The tolerance of 2 allows either rounding.
    c->fillRect({0, 0, 4, 4}, Color::rgb(0, 0, 1, 0.5));
    const auto p = pixelAt(imageOf(*c), 1, 1);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 2);
    EXPECT_EQ(p[3], 255);
}

// A 2 x 2 picture (top row red, green; bottom row blue, white) in the given layout.
Image quadrants(AlphaInfo layout) {
    const std::array<std::array<std::uint8_t, 3>, 4> colours{
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
    std::vector<std::uint8_t> bytes;
    for (const auto& c : colours) {
        // Layouts that put alpha or a skipped byte first get 255 in front, and the others get it
        // after. Full alpha makes premultiplied and straight values equal, so one set of bytes
        // serves every layout.
        const bool alphaFirst = layout == AlphaInfo::PremultipliedFirst || layout == AlphaInfo::First ||
                                layout == AlphaInfo::NoneSkipFirst;
        if (alphaFirst)
            bytes.insert(bytes.end(), {255, c[0], c[1], c[2]});
        else
            bytes.insert(bytes.end(), {c[0], c[1], c[2], 255});
    }
    // The third argument is bytes per row: 2 pixels × 4 = 8. The later 40-pixel frame uses 160 the
    // same way.
    return *Image::make(2, 2, 8, layout, bytes);
}

TEST_P(GraphicsContract, DrawsImagesUprightAndScaledInEveryLayout) {
    for (AlphaInfo layout : {AlphaInfo::PremultipliedLast, AlphaInfo::PremultipliedFirst, AlphaInfo::Last,
                             AlphaInfo::First, AlphaInfo::NoneSkipLast, AlphaInfo::NoneSkipFirst}) {
        SCOPED_TRACE(static_cast<int>(layout));
        auto c = canvas(40, 40, {20, 20});
        // Each source pixel covers a 20 × 20 block of the 40 × 40 canvas. Sampling at 3 and 36
        // stays clear of the blends where quadrants meet, so only orientation and channel order
        // are tested.
        c->drawImage(quadrants(layout), {0, 0, 20, 20});
        const Image image = imageOf(*c);
        EXPECT_EQ(pixelAt(image, 3, 3), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(image, 36, 3), (std::array<int, 4>{0, 255, 0, 255}));
        EXPECT_EQ(pixelAt(image, 3, 36), (std::array<int, 4>{0, 0, 255, 255}));
        EXPECT_EQ(pixelAt(image, 36, 36), (std::array<int, 4>{255, 255, 255, 255}));
    }
}

TEST_P(GraphicsContract, DrawsImagesIntoPartOfTheCanvasOnly) {
    auto c = canvas(20, 30, {20, 30});
    // The destination spans points 10..30 of a 30-point-high canvas, which is the top 20 pixel
    // rows. Row 20, on the boundary, is left unchecked.
    c->drawImage(quadrants(AlphaInfo::PremultipliedLast), {0, 10, 20, 20});
    const Image image = imageOf(*c);
    EXPECT_EQ(alphaAt(image, 10, 0), 255);
    EXPECT_EQ(alphaAt(image, 10, 19), 255);
    EXPECT_EQ(alphaAt(image, 10, 21), 0);
    EXPECT_EQ(alphaAt(image, 10, 29), 0);
}

TEST_P(GraphicsContract, DrawsImagesPixelForPixelAtTheirOwnDensity) {
    // A 2x frame redrawn into the top of a taller 2x canvas keeps every pixel exactly.
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 40; ++column) {
            // Every third pixel is transparent with zero colour, and the rest form ramps of up to
            // 39 × 6 = 234. This keeps the data validly premultiplied and makes any resampling or
            // shift visible.
            const auto alpha = static_cast<std::uint8_t>((row * 40 + column) % 3 == 0 ? 0 : 255);
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(column * 6 * alpha / 255),
                                       static_cast<std::uint8_t>(row * 6 * alpha / 255), 0, alpha});
        }
    const Image frame = *Image::make(40, 40, 160, AlphaInfo::PremultipliedLast, bytes);
    auto c = canvas(40, 60, {20, 30});
    // The 40 × 60 canvas over 20 × 30 points is also 2x. The destination's top 20 points are
    // exactly rows 0..39, so equal pixels mean the image was copied without filtering.
    c->drawImage(frame, {0, 10, 20, 20});
    const Image image = imageOf(*c);
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 40; ++column)
            ASSERT_EQ(pixelAt(image, column, row), pixelAt(frame, column, row)) << column << "," << row;
    for (int row = 40; row < 60; ++row)
        ASSERT_EQ(alphaAt(image, 7, row), 0);
}

TEST_P(GraphicsContract, MeasuresTextInPointsWhateverTheDensity) {
    auto single = canvas(10, 10, {10, 10});
    auto dense = canvas(100, 100, {10, 10});
    // Latin, Cyrillic and CJK samples all have to behave the same way. Doubling the font size must
    // double both sides within 10%. A canvas ten times denser must measure within 0.01 points, so
    // sizes never depend on pixels.
    for (const char* text : {"En", "Ру", "简", "繁", "DEU"}) {
        SCOPED_TRACE(text);
        const Size small = single->measureText(text, 10);
        const Size large = single->measureText(text, 20);
        EXPECT_GT(small.width, 2);
        EXPECT_GT(small.height, 8);
        EXPECT_NEAR(large.width, 2 * small.width, 0.1 * large.width);
        EXPECT_NEAR(large.height, 2 * small.height, 0.1 * large.height);
        const Size again = dense->measureText(text, 10);
        EXPECT_NEAR(again.width, small.width, 0.01);
        EXPECT_NEAR(again.height, small.height, 0.01);
    }
    EXPECT_EQ(single->measureText("", 10).width, 0);
}

TEST_P(GraphicsContract, DrawsTextInsideItsMeasuredBox) {
    auto c = canvas(60, 40, {30, 20});
    const Size box = c->measureText("En", 10);
    const Rect rect{5, 5, box.width, box.height};
    c->drawText("En", rect, 10, Color::white());
    const Image image = imageOf(*c);
    int inside = 0;
    int outside = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            // Converts the pixel centre to points at 2 pixels per point, flipping y because rows
            // count down from the top while points grow upwards.
            const double x = (column + 0.5) / 2;
            const double y = 20 - (row + 0.5) / 2;
            const bool within =
                x >= rect.minX() - 1 && x <= rect.maxX() + 1 && y >= rect.minY() - 1 && y <= rect.maxY() + 1;
            (within ? inside : outside) += alphaAt(image, column, row) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// A point well inside each cursor's dark body, next to its hot spot, in points from the top left.
Point insideNearHotSpot(ReferenceCursor cursor) {
    switch (cursor) {
    case ReferenceCursor::Arrow:
        return {5.0, 7.0};
    case ReferenceCursor::IBeam:
        return {8.0, 12.0};
    case ReferenceCursor::PointingHand:
        return {9.5, 4.0};
    }
    return {};
}

TEST_P(GraphicsContract, ReferenceCursorsAreDarkShapesWithLightRimsAtEveryScale) {
    for (ReferenceCursor cursor :
         {ReferenceCursor::Arrow, ReferenceCursor::IBeam, ReferenceCursor::PointingHand}) {
        const ReferenceCursorInfo info = graphics->referenceCursor(cursor);
        ASSERT_GT(info.size.width, 0);
        ASSERT_GT(info.size.height, 0);
        EXPECT_GE(info.hotSpot.x, 0);
        EXPECT_LT(info.hotSpot.x, info.size.width);
        EXPECT_GE(info.hotSpot.y, 0);
        EXPECT_LT(info.hotSpot.y, info.size.height);
        for (int scale : {1, 2, 5, 10}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(cursor) << " at " << scale << "x");
            // The pixel size is the point size times an integer scale. The cast drops any fraction
            // of the point size.
            const int w = static_cast<int>(info.size.width) * scale;
            const int h = static_cast<int>(info.size.height) * scale;
            auto c = canvas(w, h, info.size);
            c->drawReferenceCursor(cursor, {0, 0, info.size.width, info.size.height});
            const Image image = imageOf(*c);
            const Point inside = insideNearHotSpot(cursor);
            // Point coordinates from the top left times the scale give the pixel, since rows also
            // count from the top.
            const auto body =
                pixelAt(image, static_cast<int>(inside.x * scale), static_cast<int>(inside.y * scale));
            EXPECT_EQ(body[3], 255);
            EXPECT_LT(body[0], 40);
            int light = 0;
            int dark = 0;
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column) {
                    const auto p = pixelAt(image, column, row);
                    light += p[3] == 255 && p[0] > 215 ? 1 : 0;
                    dark += p[3] == 255 && p[0] < 40 ? 1 : 0;
                }
            // The light rim is a thin outline that grows roughly with the scale, while the dark
            // body is an area that grows with its square. The bottom-left and top-right corners
            // must stay transparent.
            EXPECT_GT(light, 10 * scale);
            EXPECT_GT(dark, 20 * scale * scale);
            EXPECT_EQ(alphaAt(image, 0, h - 1), 0);
            EXPECT_EQ(alphaAt(image, w - 1, 0), 0);
        }
    }
}

TEST_P(GraphicsContract, ReferenceCursorsFollowTheirDestination) {
    // Drawn into the right half of a wider canvas, the left half stays empty.
    const ReferenceCursorInfo info = graphics->referenceCursor(ReferenceCursor::Arrow);
    // The canvas is twice as wide at 1 pixel per point. The destination starts one cursor width to
    // the right, so any lit pixel in the left half means the cursor ignored its destination.
    auto c = canvas(static_cast<int>(info.size.width) * 2, static_cast<int>(info.size.height),
                    {info.size.width * 2, info.size.height});
    c->drawReferenceCursor(ReferenceCursor::Arrow, {info.size.width, 0, info.size.width, info.size.height});
    const Image image = imageOf(*c);
    int left = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < static_cast<int>(info.size.width); ++column)
            left += alphaAt(image, column, row) > 0 ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(alphaAt(image, static_cast<int>(info.size.width) + 5, 7), 255);
}

TEST_P(GraphicsContract, PngRoundTripKeepsPixels) {
    auto c = canvas(12, 10, {12, 10});
    // An alpha of 0.8 and anti-aliased edges exercise partial alpha. Each channel may drift by 2
    // through premultiplication in the PNG round trip. Three bytes of garbage must decode to
    // nothing.
    c->fillOval({1, 1, 10, 8}, Color::rgb(0.2, 0.6, 0.9, 0.8));
    const Image image = imageOf(*c);
    const auto png = graphics->encodePng(image);
    ASSERT_TRUE(png.has_value());
    const auto decoded = graphics->decodePng(*png);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width(), 12);
    ASSERT_EQ(decoded->height(), 10);
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 12; ++column) {
            const auto a = pixelAt(image, column, row);
            const auto b = pixelAt(*decoded, column, row);
            for (int i = 0; i < 4; ++i)
                ASSERT_NEAR(a[i], b[i], 2) << column << "," << row;
        }
    const std::vector<std::uint8_t> garbage{1, 2, 3};
    EXPECT_FALSE(graphics->decodePng(garbage).has_value());
}

// Runs every contract test once per service. The name lambda gives each instance the suffix Qt or
// Sim.
INSTANTIATE_TEST_SUITE_P(Services, GraphicsContract,
                         ::testing::Values(GraphicsMaker{"Qt", [] { return qt::makeQtGraphics(); }},
                                           GraphicsMaker{"Sim", [] { return sim::makeSimGraphics(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The contract tests above check each service on its own. This check ties them together: both must
// report the same size and hot spot for all three cursors.
TEST(GraphicsServices, AgreeOnReferenceCursorGeometry) {
    auto qtGraphics = qt::makeQtGraphics();
    auto simGraphics = sim::makeSimGraphics();
    for (ReferenceCursor cursor :
         {ReferenceCursor::Arrow, ReferenceCursor::IBeam, ReferenceCursor::PointingHand}) {
        EXPECT_EQ(qtGraphics->referenceCursor(cursor).size, simGraphics->referenceCursor(cursor).size);
        EXPECT_EQ(qtGraphics->referenceCursor(cursor).hotSpot, simGraphics->referenceCursor(cursor).hotSpot);
    }
}

} // namespace
} // namespace vd
