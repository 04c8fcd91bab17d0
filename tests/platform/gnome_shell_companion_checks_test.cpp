// The checks on what the GNOME Shell companion sends (sprite keys, picture bounds, badge keys,
// source lists), which X name a sprite shows, and the session and settings readings that choose
// the companion's backend.

#include "platform/desktop/companion_input_sources.h"
#include "platform/desktop/companion_sprite_shapes.h"
#include "platform/desktop/gnome_shell_companion_protocol.h"
#include "platform/desktop/gnome_wayland_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>

namespace vd {
namespace {

using companion::Picture;
using companion::Sprite;
using companion::ThemePicture;

// Builds a picture whose buffer holds width × height × 4 bytes, all set to fill, so the byte count
// matches the bounds unless a test trims it. The size_t cast makes the product wider than 32 bits
// before multiplying.
Picture picture(std::uint32_t width, std::uint32_t height, std::int32_t hotX, std::int32_t hotY,
                std::uint8_t fill = 0x80) {
    return {width, height, hotX, hotY, std::vector<std::uint8_t>(std::size_t(width) * height * 4, fill)};
}

// Takes the key from the picture before moving the picture in, so the key matches the content. The
// scale defaults to 1.
Sprite sprite(Picture p, double scale = 1.0) {
    const std::string key = companion::spriteKey(p);
    return {key, std::move(p), scale};
}

// The expected digest is pinned for a 1 × 1 picture with hot spot (0, 0) and pixel bytes 1, 2, 3,
// 4, so any change to the field order or byte order of the hashed header shows up here.
TEST(GnomeShellCompanionChecks, SpriteKeyIsTheSha256OfTheLittleEndianHeaderAndPixels) {
    EXPECT_EQ(companion::spriteKey({1, 1, 0, 0, {1, 2, 3, 4}}),
              "43800f9099b9bf9a9e34550ada312975c6fc0fdc65b4cfdb6984bfcb6073aad7");
}

// Each case must be accepted exactly when isSound is true, since a present spriteProblem means
// refusal.
TEST(GnomeShellCompanionChecks, SpritesOutsideTheBoundsOrWithAnotherKeyAreRefused) {
    struct Case {
        const char* what;
        Sprite sprite;
        bool isSound;
    };
    Sprite wrongKey = sprite(picture(24, 24, 3, 3));
    // Swaps the first character between 'a' and 'b', so it always changes. The key stays
    // lower-case and well formed, but it no longer matches the content.
    wrongKey.key[0] = wrongKey.key[0] == 'a' ? 'b' : 'a';
    // The same digest in upper case must be refused, so keys are compared as lower-case text and
    // not matched case-blind.
    Sprite upperKey = sprite(picture(24, 24, 3, 3));
    for (auto& c : upperKey.key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    Sprite shortPixels = sprite(picture(24, 24, 3, 3));
    // Dropping one byte leaves 24 × 24 × 4 − 1 = 2303 bytes. Recomputing the key on the next line
    // makes the pixel count the only fault.
    shortPixels.picture.pixels.pop_back();
    shortPixels.key = companion::spriteKey(shortPixels.picture);
    // The edges as the cases pin them: a side of 256 passes and 257 fails, and a zero size fails.
    // A hot spot must lie in [0, side), so 255 on a side of 256 passes, but 24 on a side of 24 and
    // −1 both fail. Scale 0.5 passes, while 0, NaN and 100 fail.
    const std::vector<Case> cases{
        {"a theme sprite", sprite(picture(24, 24, 3, 3)), true},
        {"the largest side", sprite(picture(256, 1, 255, 0)), true},
        {"fractional scale", sprite(picture(48, 48, 0, 0), 0.5), true},
        {"a side of 257", sprite(picture(257, 1, 0, 0)), false},
        {"an empty picture", sprite(picture(0, 0, 0, 0)), false},
        {"hot spot outside", sprite(picture(24, 24, 24, 0)), false},
        {"negative hot spot", sprite(picture(24, 24, -1, 0)), false},
        {"pixels one byte short", shortPixels, false},
        {"a key of another content", wrongKey, false},
        {"an upper-case key", upperKey, false},
        {"a short key", Sprite{"abc", picture(2, 2, 0, 0), 1.0}, false},
        {"scale 0", sprite(picture(24, 24, 0, 0), 0.0), false},
        {"scale NaN", sprite(picture(24, 24, 0, 0), std::nan("")), false},
        {"scale 100", sprite(picture(24, 24, 0, 0), 100.0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!companion::spriteProblem(c.sprite).has_value(), c.isSound) << c.what;
    // An empty picture is allowed only when the second argument is true. With false, the same
    // empty picture is reported as a problem.
    EXPECT_FALSE(companion::pictureProblem({}, true)) << "the leave-plain answer";
    EXPECT_TRUE(companion::pictureProblem({}, false));
}

// As the cases show, a badge key is 1 to 64 characters drawn from ASCII letters, digits, '.', '_'
// and '-'. A space or Cyrillic letters are refused. Bounded text must be non-empty and at most the
// limit in bytes, so 257 fails at 256. The byte 0xff is refused too.
TEST(GnomeShellCompanionChecks, BadgeKeysAndSourceIds) {
    EXPECT_TRUE(companion::isBadgeKey("b0123456789abcdef"));
    EXPECT_TRUE(companion::isBadgeKey("en.letter_badge-2"));
    EXPECT_TRUE(companion::isBadgeKey(std::string(64, 'a')));
    EXPECT_FALSE(companion::isBadgeKey(""));
    EXPECT_FALSE(companion::isBadgeKey(std::string(65, 'a')));
    EXPECT_FALSE(companion::isBadgeKey("a b"));
    EXPECT_FALSE(companion::isBadgeKey("ру"));
    EXPECT_TRUE(companion::isBoundedText("ibus:hangul", 256));
    EXPECT_FALSE(companion::isBoundedText("", 256));
    EXPECT_FALSE(companion::isBoundedText(std::string(257, 'x'), 256));
    EXPECT_FALSE(companion::isBoundedText("xkb:\xff", 256));
}

// Theme pictures hold one 32-bit ARGB value per pixel, unlike the four separate bytes per pixel of
// a sprite picture.
ThemePicture themePicture(int width, int height, int xHot, int yHot, std::uint32_t argb) {
    return {width, height, xHot, yHot, std::vector<std::uint32_t>(std::size_t(width) * height, argb)};
}

// Bytes B, G, R, A of one value, as the shell hands them.
Picture spritePicture(int width, int height, int xHot, int yHot, std::uint32_t argb) {
    // Pushes the bytes of each value from least to most significant. For example, 0x80402010
    // becomes 10 20 40 80, which matches the layout of a sprite coming from the shell.
    Picture p{std::uint32_t(width), std::uint32_t(height), xHot, yHot, {}};
    for (int i = 0; i < width * height; ++i)
        for (int channel = 0; channel < 4; ++channel)
            p.pixels.push_back(std::uint8_t(argb >> (8 * channel)));
    return p;
}

TEST(GnomeShellCompanionChecks, ASpriteIsTheNameWhoseThemePictureAtItsSizeItIs) {
    // A theme with an arrow and an I-beam at 24 and 48, and a watch.
    const std::map<std::pair<std::string, int>, std::vector<ThemePicture>> theme{
        {{"left_ptr", 24}, {themePicture(24, 24, 3, 3, 0xff000000)}},
        {{"left_ptr", 48}, {themePicture(48, 48, 6, 6, 0xff000000)}},
        {{"xterm", 24}, {themePicture(24, 24, 12, 12, 0xff000000)}},
        {{"xterm", 48}, {themePicture(48, 48, 24, 24, 0xff000000)}},
        {{"watch", 24}, {themePicture(24, 24, 12, 12, 0x80402010), themePicture(24, 24, 12, 12, 0xff402010)}},
    };
    int loads = 0;
    // SpriteShapes gets the candidate names and a loader. The loader returns an empty list for a
    // name and size pair the theme lacks, which is how the 32-pixel case finds nothing.
    companion::SpriteShapes shapes({"left_ptr", "xterm", "watch"}, [&](const std::string& name, int size) {
        ++loads;
        const auto it = theme.find({name, size});
        return it == theme.end() ? std::vector<ThemePicture>{} : it->second;
    });
    struct Case {
        const char* what;
        Picture sprite;
        std::optional<std::string> name;
    };
    // The I-beam case has the same pixels as the arrow, so the hot spot alone tells them apart.
    // The value 0xfe010101 is one step off in every channel and must still match, so the
    // comparison tolerates rounding. Any frame of the watch counts as the watch. The 48-pixel
    // arrow matches at base size 24, as scale 2.
    const std::vector<Case> cases{
        {"the arrow", spritePicture(24, 24, 3, 3, 0xff000000), "left_ptr"},
        {"the arrow at scale 2", spritePicture(48, 48, 6, 6, 0xff000000), "left_ptr"},
        {"the I-beam: same pixels, another hot spot", spritePicture(24, 24, 12, 12, 0xff000000), "xterm"},
        {"a rounding step off", spritePicture(24, 24, 3, 3, 0xfe010101), "left_ptr"},
        {"the watch's second frame", spritePicture(24, 24, 12, 12, 0xff402010), "watch"},
        {"an application's own picture", spritePicture(24, 24, 3, 3, 0xff00ff00), std::nullopt},
        {"a size the theme lacks", spritePicture(32, 32, 3, 3, 0xff000000), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapes.nameOf(c.sprite, 24), c.name) << c.what;
    // Records the load count after the first round, so the repeated query below must be served
    // without calling the loader again.
    const int loadsAfterFirstRound = loads;
    shapes.nameOf(cases.front().sprite, 24);
    EXPECT_EQ(loads, loadsAfterFirstRound) << "theme pictures are read once";
}

TEST(GnomeShellCompanionChecks, ShellSourceIdsBecomeTheProgramsIdentifiers) {
    // A '+' variant separator becomes parentheses. Ids without '+' pass through unchanged,
    // whatever their prefix.
    EXPECT_EQ(programSourceIdentifier("xkb:us"), "xkb:us");
    EXPECT_EQ(programSourceIdentifier("xkb:de+nodeadkeys"), "xkb:de(nodeadkeys)");
    EXPECT_EQ(programSourceIdentifier("ibus:hangul"), "ibus:hangul");
    EXPECT_EQ(programSourceIdentifier("plain"), "plain");
}

TEST(GnomeShellCompanionChecks, SessionAndCursorSettingsReadings) {
    const std::string wayland = "wayland";
    const std::string x11 = "x11";
    const std::string gnome = "ubuntu:GNOME";
    const std::string kde = "KDE";
    // Both readings must be present: a null pointer for either refuses. A desktop value such as
    // "ubuntu:GNOME" counts as GNOME, while "KDE" does not.
    EXPECT_TRUE(isGnomeWaylandSession(&wayland, &gnome));
    EXPECT_FALSE(isGnomeWaylandSession(&x11, &gnome));
    EXPECT_FALSE(isGnomeWaylandSession(&wayland, &kde));
    EXPECT_FALSE(isGnomeWaylandSession(nullptr, &gnome));
    EXPECT_FALSE(isGnomeWaylandSession(&wayland, nullptr));

    // Settings strings must be wrapped in single or double quotes, and a trailing newline is
    // tolerated. An empty quoted string gives "", and a value shaped like a path is refused.
    // Integers must be bare positive decimals, so 0 and a typed prefix such as "uint32 24" are
    // refused.
    EXPECT_EQ(parseSettingsString("'Adwaita'\n"), "Adwaita");
    EXPECT_EQ(parseSettingsString("\"DMZ-White\""), "DMZ-White");
    EXPECT_EQ(parseSettingsString("''"), "");
    EXPECT_EQ(parseSettingsString("'../../etc'"), std::nullopt) << "a theme name is never a path";
    EXPECT_EQ(parseSettingsString("Adwaita"), std::nullopt);
    EXPECT_EQ(parseSettingsInteger("24\n"), 24);
    EXPECT_EQ(parseSettingsInteger("0"), std::nullopt);
    EXPECT_EQ(parseSettingsInteger("uint32 24"), std::nullopt);
}

} // namespace
} // namespace vd
