#pragma once
// The on-disk cache of decorated cursor sets: one binary property list ("cape") per language
// and style, holding each cursor's geometry and its frames as PNG images.

#include "engine/cursor_snapshot.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/property_list.h"
#include "platform/serial_queue.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vd {

namespace cape_memory {
struct EncodedCape;
struct DecodedCape;
} // namespace cape_memory

class CursorCapeStore {
  public:
    // The frames of a cursor read from a cape file, as the file holds them (PNG images whose
    // header was checked), decoded the first time they are asked for; shared by copies.
    class StoredFrames;

    // One cursor: the snapshot gives the geometry and frame values, `images` the frames.
    // A save stores `images`. A load gives the geometry and frame values and `storedFrames`
    // (neither `images` nor the snapshot's images are filled): pixels are paid for only by a
    // caller that asks for them through decodedImages().
    struct CursorPayload {
        CursorPayload() = default;
        CursorPayload(CursorSnapshot snapshot, std::vector<Image> images)
            : snapshot(std::move(snapshot)), images(std::move(images)) {}

        CursorSnapshot snapshot;
        std::vector<Image> images;
        std::shared_ptr<StoredFrames> storedFrames;

        // `images`, or for a loaded cursor the frames decoded from the file (once; a frame that
        // does not decode is left out).
        const std::vector<Image>& decodedImages() const;
        // How many frames the payload holds, without decoding any.
        std::size_t frameImageCount() const;
    };
    using Cursors = std::map<std::string, CursorPayload>;

    // The process-wide store over <Application Support>/VavedozaveDavi/capes, created on
    // first access. PNG work goes through the installed platform's graphics at each use.
    static CursorCapeStore& shared();

    // A store over `capesDirectory` (created when missing; absent means no folder, and every
    // save and load then fails). Without `graphics` the installed platform's is used.
    explicit CursorCapeStore(std::optional<std::filesystem::path> capesDirectory);
    CursorCapeStore(std::optional<std::filesystem::path> capesDirectory, Graphics& graphics);
    CursorCapeStore(const CursorCapeStore&) = delete;
    CursorCapeStore& operator=(const CursorCapeStore&) = delete;

    // The location of the cape file when it was written or was already up to date.
    std::optional<std::filesystem::path> saveCape(const std::string& languageCode,
                                                  const std::string& styleCode, const Cursors& cursors);
    // The cursors of a usable cape file, by cursor identifier.
    std::optional<Cursors> loadCape(const std::string& languageCode, const std::string& styleCode);
    // As loadCape, over the bytes of a cape file already in memory; the log lines name the
    // file the codes lead to.
    std::optional<Cursors> decodeCape(std::span<const std::uint8_t> bytes, const std::string& languageCode,
                                      const std::string& styleCode);
    // Deletes every ".cape" entry of the folder and forgets the saved hashes.
    void removeAllCapes();

    const std::optional<std::filesystem::path>& capesDirectoryURL() const { return capesDirectoryURL_; }
    const std::string& queueLabel() const { return queue_.label(); }

    // Largest cape file a load reads, and the most pixel bytes the frames of one load may
    // decode to (as their headers announce).
    static constexpr std::size_t kMaxCapeFileBytes = 32u << 20;
    static constexpr std::size_t kMaxDecodedPixelBytes = 256u << 20;
    // The largest width or height of a frame a load accepts. No cursor comes near it: the X
    // server refuses cursors much beyond 512 pixels, and a decorated one adds only the
    // marker's room; the largest fallback picture is the reference cursor at 10x.
    static constexpr std::uint32_t kMaxFrameSide = 1024;
    static constexpr std::int64_t kPayloadVersion = 5;
    // How many capes the store keeps in memory (each side: saved and loaded), the most
    // recently used first.
    static constexpr std::size_t kRememberedCapes = 8;

  private:
    struct CapeName;

    static std::optional<std::filesystem::path>
    prepareDirectory(std::optional<std::filesystem::path> directory);
    std::optional<CapeName> capeName(const std::string& languageCode, const std::string& styleCode) const;
    // The cape's name for a load, or nothing after logging why it cannot be loaded.
    std::optional<CapeName> capeNameToLoad(const std::string& languageCode,
                                           const std::string& styleCode) const;
    Graphics& graphics() const;
    // Builds and hashes the file of `cape`; false (logged) when there is nothing to write or
    // the property list cannot be made.
    static bool serializeCape(cape_memory::EncodedCape& cape, const CapeName& name);
    // What the store wrote or read last for one cape key, and when it was last used.
    template <class Entry> struct Remembered {
        std::shared_ptr<const Entry> entry;
        std::uint64_t lastUse = 0;
    };
    template <class Entry> using RememberedByKey = std::map<std::string, Remembered<Entry>>;
    // On queue_: the entry for `key`, marked as used; null when there is none.
    template <class Entry>
    std::shared_ptr<const Entry> recall(RememberedByKey<Entry>& remembered, const std::string& key);
    // On queue_: keeps `entry` for `key`, forgetting the least recently used beyond the limit.
    template <class Entry>
    void remember(RememberedByKey<Entry>& remembered, const std::string& key,
                  std::shared_ptr<const Entry> entry);
    std::optional<CursorPayload> readCursor(const plist::Value& value, std::size_t& pixelBudget);
    std::optional<Cursors> readCape(std::span<const std::uint8_t> bytes, const CapeName& name);

    Graphics* graphics_ = nullptr;
    std::optional<std::filesystem::path> capesDirectoryURL_;
    std::map<std::string, std::uint64_t> lastSavedHashes_; // only on queue_
    // The PNG frames and file bytes of the content last saved under each cape key, so that
    // equal content is not encoded again; only on queue_.
    RememberedByKey<cape_memory::EncodedCape> encodedCapes_;
    // The cursors decoded from the file bytes last loaded under each cape key, so that the
    // same bytes are not decoded again; only on queue_.
    RememberedByKey<cape_memory::DecodedCape> decodedCapes_;
    std::uint64_t useClock_ = 0;                         // only on queue_
    SerialQueue queue_{"com.vavedozavedavi.cape.store"}; // last: stops before the rest goes
};

// The rules the store applies to language and style codes and to stored numbers, exposed
// for tests.
namespace cape_rules {

// Keeps lower-case ASCII letters, digits, ".", "_" and "-"; a run of anything else becomes
// one "-"; hyphens are trimmed from both ends; nothing left, "." or ".." gives "unknown".
std::string sanitizeComponent(const std::string& text);
// ASCII lower-casing followed by sanitizeComponent.
std::string normalizedCode(const std::string& code);
// A stored number as an unsigned integer (fraction cut, negatives 0); nothing otherwise.
std::optional<std::uint64_t> uintValue(const plist::Value* value);
// A stored number as a double; nothing for other types and for non-finite reals.
std::optional<double> cgFloatValue(const plist::Value* value);
// Payload version 5 and the stored codes (lower-cased) equal to L and S.
bool isCompatible(const plist::Dictionary& root, const std::string& languageCode,
                  const std::string& styleCode);
// 64-bit FNV-1a.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes);

} // namespace cape_rules

} // namespace vd
