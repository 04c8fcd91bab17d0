#pragma once
// The bus interface between the program and its GNOME Shell companion (docs/gnome-shell-companion.md):
// names, the picture format, the bounds, and the checks every argument the companion sends goes
// through before use. Plain values; no bus here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::companion {

inline constexpr char kProgramBusName[] = "com.vavedozavedavi.VavedozaveDavi";
inline constexpr char kShellBusName[] = "org.gnome.Shell";
inline constexpr char kObjectPath[] = "/com/vavedozavedavi/VavedozaveDavi/Companion";
inline constexpr char kInterface[] = "com.vavedozavedavi.VavedozaveDavi.Companion1";
inline constexpr char kExtensionUuid[] = "vavedozavedavi@vavedozavedavi.com";
inline constexpr std::uint32_t kProtocolVersion = 1;

inline constexpr std::uint32_t kMaxPictureSide = 256;
inline constexpr std::size_t kMaxBadgeKeyBytes = 64;
inline constexpr std::size_t kMaxSourceIdBytes = 256;
inline constexpr std::size_t kMaxSourceBadges = 64;
inline constexpr std::size_t kMaxSources = 256;
inline constexpr std::size_t kMaxSourceTextBytes = 256;
// The tracker's scale: 0.5 with fractional scaling, up to the largest integer scale.
inline constexpr double kMinSpriteScale = 0.25;
inline constexpr double kMaxSpriteScale = 8.0;

// Device pixels, rows top to bottom, 4 bytes a pixel in memory order B, G, R, A (premultiplied),
// no row padding.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;
    std::vector<std::uint8_t> pixels;
    bool isEmpty() const { return width == 0 && height == 0 && pixels.empty(); }
    friend bool operator==(const Picture&, const Picture&) = default;
};

struct Sprite {
    std::string key;
    Picture picture;
    double scale = 1.0;
};

// One of the shell's input sources: "xkb:us", its display name, its short label.
struct ShellInputSource {
    std::string id;
    std::string name;
    std::string shortLabel;
    friend bool operator==(const ShellInputSource&, const ShellInputSource&) = default;
};

// Lower-case hex SHA-256 of width, height, hotX, hotY (4 bytes little-endian each), then the pixels.
std::string spriteKey(const Picture& picture);

// What is wrong with a picture (sides 1..256, exactly width*height*4 bytes, hot spot inside);
// nothing when it is sound. `allowEmpty`: the 0x0 "leave plain" picture passes.
std::optional<std::string> pictureProblem(const Picture& picture, bool allowEmpty = false);
// The picture's checks, the key's form (64 lower-case hex digits) and its value recomputed, and
// the scale's range.
std::optional<std::string> spriteProblem(const Sprite& sprite);

// [A-Za-z0-9._-], 1..64 bytes.
bool isBadgeKey(std::string_view key);
// Non-empty valid UTF-8 of at most `limit` bytes.
bool isBoundedText(std::string_view text, std::size_t limit);

} // namespace vd::companion
