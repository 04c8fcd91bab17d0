/*
 * Computes a picture's content key and checks what the companion sends against the interface's
 * bounds. spriteKey hashes the four header fields as little-endian 32-bit words, then the raw
 * pixel bytes, with SHA-256. spriteProblem runs its cheap checks first (the key's form, the
 * picture, the scale) and recomputes the key only for input that passed them. Each check returns a
 * readable problem line, or nothing when the value is sound.
 */
#include "platform/desktop/gnome_shell_companion_protocol.h"

#include "platform/utf8.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cmath>

namespace vd::companion {

namespace {

// Bytes go least significant first whatever the host's order, so a picture has the same key on
// every machine; for example, 0x0102 is added as 02 01 00 00.
void appendLittleEndian(QCryptographicHash& hash, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    hash.addData(QByteArrayView(bytes, 4));
}

bool isLowerHex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

std::string spriteKey(const Picture& picture) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    appendLittleEndian(hash, picture.width);
    appendLittleEndian(hash, picture.height);
    // The hot spot is signed; the cast keeps its two's-complement bits, so a hot spot of -1 is
    // hashed as ff ff ff ff.
    appendLittleEndian(hash, static_cast<std::uint32_t>(picture.hotX));
    appendLittleEndian(hash, static_cast<std::uint32_t>(picture.hotY));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.pixels.data()),
                                static_cast<qsizetype>(picture.pixels.size())));
    // The 32 digest bytes become 64 lower-case hex digits, exactly the form spriteProblem demands
    // of a key.
    return hash.result().toHex().toStdString();
}

std::optional<std::string> pictureProblem(const Picture& picture, bool allowEmpty) {
    // Only a true 0x0 with no pixel bytes passes here; a 0x0 picture carrying stray bytes falls
    // through to the size check and fails it.
    if (allowEmpty && picture.isEmpty())
        return std::nullopt;
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide)
        return "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
               " outside 1..256";
    // Both sides are at most 256 by now and the product is taken in size_t, so it cannot overflow;
    // a 32x32 picture expects 4096 bytes.
    const std::size_t expected = std::size_t(picture.width) * picture.height * 4;
    if (picture.pixels.size() != expected)
        return std::to_string(picture.pixels.size()) + " pixel bytes for " + std::to_string(expected);
    // The negative cases are tested first, so the unsigned casts that follow only ever see
    // non-negative values.
    if (picture.hotX < 0 || picture.hotY < 0 || std::uint32_t(picture.hotX) >= picture.width ||
        std::uint32_t(picture.hotY) >= picture.height)
        return "hot spot " + std::to_string(picture.hotX) + "," + std::to_string(picture.hotY) +
               " outside the picture";
    return std::nullopt;
}

std::optional<std::string> spriteProblem(const Sprite& sprite) {
    if (sprite.key.size() != 64 || !isLowerHex(sprite.key))
        return "a sprite key that is not 64 lower-case hex digits";
    if (const auto problem = pictureProblem(sprite.picture))
        return problem;
    // isfinite must come first, because a NaN scale makes both range comparisons false and would
    // otherwise pass.
    if (!std::isfinite(sprite.scale) || sprite.scale < kMinSpriteScale || sprite.scale > kMaxSpriteScale)
        return "scale " + std::to_string(sprite.scale) + " outside 0.25..8";
    // The hash is the costliest check, so it runs last, and only on a picture already known to be
    // sound.
    if (spriteKey(sprite.picture) != sprite.key)
        return "a sprite key that is not its content's";
    return std::nullopt;
}

bool isBadgeKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxBadgeKeyBytes)
        return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool isBoundedText(std::string_view text, std::size_t limit) {
    return !text.empty() && text.size() <= limit && utf8::isValid(text);
}

} // namespace vd::companion
