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
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vd {

class CursorCapeStore {
  public:
    // One cursor: the snapshot gives the geometry and frame values, `images` the frames.
    // A save stores `images`; a load gives the same decoded images in both fields.
    struct CursorPayload {
        CursorSnapshot snapshot;
        std::vector<Image> images;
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

    // Largest cape file a load reads, and the most decoded pixel bytes it keeps.
    static constexpr std::size_t kMaxCapeFileBytes = 32u << 20;
    static constexpr std::size_t kMaxDecodedPixelBytes = 256u << 20;
    static constexpr std::int64_t kPayloadVersion = 5;

  private:
    struct CapeName;

    static std::optional<std::filesystem::path>
    prepareDirectory(std::optional<std::filesystem::path> directory);
    std::optional<CapeName> capeName(const std::string& languageCode, const std::string& styleCode) const;
    Graphics& graphics() const;
    std::optional<plist::Value> cursorDictionary(const CursorPayload& cursor);
    std::optional<CursorPayload> readCursor(const plist::Value& value, std::size_t& pixelBudget);
    std::optional<Cursors> readCape(std::span<const std::uint8_t> bytes, const CapeName& name);

    Graphics* graphics_ = nullptr;
    std::optional<std::filesystem::path> capesDirectoryURL_;
    std::map<std::string, std::uint64_t> lastSavedHashes_; // only on queue_
    SerialQueue queue_{"com.vavedozavedavi.cape.store"};   // last: stops before the rest goes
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
