/*
 * Keeps cursor capes as binary property-list files in one capes folder, one file per normalised
 * language and style pair. saveCape turns the cursors into PNG frames through
 * cape_memory::encodeCursors, serialises them in serializeCape, hashes the bytes with fnv1a64 and
 * writes them atomically. loadCape reads a file back through readCape and readCursor, which check
 * only the PNG headers and leave pixel decoding to StoredFrames. Work that would repeat is skipped
 * using two small least-recently-used memories, one of encoded capes and one of decoded capes,
 * plus the hash last written per key. Every access to that shared state runs inside queue_.sync.
 */
#include "capes/cursor_cape_store.h"

#include "app/app_log.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png_structure.h"
#include "platform/utf8.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>

namespace vd {

namespace fs = std::filesystem;

namespace {

// Used three ways: as the folder under application support, as the Author value, and as the first
// word of each cape's display name.
constexpr const char* kFolderName = "VavedozaveDavi";
constexpr const char* kCapesFolderName = "capes";
// The identifier is this prefix followed by the language code, a dot and the style code.
constexpr const char* kIdentifierPrefix = "com.vavedozavedavi.";
constexpr const char* kFileExtension = ".cape";
// Only these ASCII characters survive sanitizeComponent, after ASCII upper case has been folded;
// any run of other scalars becomes a single '-'.
constexpr const char* kAllowedCharacters = "abcdefghijklmnopqrstuvwxyz0123456789._-";

// Root keys.
constexpr const char* kAuthor = "Author";
constexpr const char* kCapeName = "CapeName";
constexpr const char* kCapeVersion = "CapeVersion";
constexpr const char* kCloud = "Cloud";
constexpr const char* kCursors = "Cursors";
constexpr const char* kHiDPI = "HiDPI";
constexpr const char* kIdentifier = "Identifier";
constexpr const char* kMinimumVersion = "MinimumVersion";
constexpr const char* kVersion = "Version";
// isCompatible compares these three keys on load. The payload version must equal kPayloadVersion,
// and the stored codes must match the normalised codes once lower-cased.
constexpr const char* kPayloadVersionKey = "BadgepointPayloadVersion";
constexpr const char* kLanguageCodeKey = "BadgepointLanguageCode";
constexpr const char* kStyleCodeKey = "BadgepointStyleCode";

// Cursor keys.
constexpr const char* kFrameCount = "FrameCount";
constexpr const char* kFrameDuration = "FrameDuration";
constexpr const char* kHotSpotX = "HotSpotX";
constexpr const char* kHotSpotY = "HotSpotY";
constexpr const char* kPointsWide = "PointsWide";
constexpr const char* kPointsHigh = "PointsHigh";
constexpr const char* kRepresentations = "Representations";

// Lies above every Unicode scalar, so it can never equal a decoded scalar or an allowed character.
constexpr char32_t kInvalidScalar = 0xFFFFFFFF;
// These two scalars lower-case into text that contains an ASCII letter, so lowercased and
// sanitizeComponent handle them specially.
constexpr char32_t kKelvinSign = 0x212A;
constexpr char32_t kCapitalIWithDot = 0x0130;

// The next Unicode scalar of UTF-8 text; an invalid byte is consumed alone as kInvalidScalar.
char32_t nextScalar(const std::string& text, std::size_t& at) {
    // When decodeOne reports length 0 (an invalid byte), the position still moves on by one byte,
    // so loops over malformed text always finish.
    char32_t scalar = kInvalidScalar;
    const std::size_t length = utf8::decodeOne(std::string_view(text).substr(at), scalar);
    at += length == 0 ? 1 : length;
    return length == 0 ? kInvalidScalar : scalar;
}

// Lower-casing as far as it matters for codes that end up ASCII: ASCII letters, and the two
// scalars whose lower-case form brings in an ASCII letter. Other text is kept as it is.
std::string lowercased(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // Any scalar that is not folded, including an invalid byte, is copied with its original bytes
    // through the start..at span.
    while (at < text.size()) {
        const std::size_t start = at;
        const char32_t scalar = nextScalar(text, at);
        if (scalar >= 'A' && scalar <= 'Z')
            out += static_cast<char>(scalar - 'A' + 'a');
        else if (scalar == kKelvinSign)
            out += 'k';
        else if (scalar == kCapitalIWithDot)
            out += "i", utf8::append(out, 0x0307);
        else
            out.append(text, start, at - start);
    }
    return out;
}

// Gives 16 zero-padded lower-case hex digits; the 17th byte holds snprintf's terminating NUL. Used
// only in the save log.
std::string hex16(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

void logLoaded(const std::string& path, std::size_t cursorCount, std::size_t byteCount) {
    AppLog::info("CursorCapeStore loaded " + path + " cursors=" + std::to_string(cursorCount) +
                 " bytes=" + std::to_string(byteCount));
}

// errno 0 means the failed call set no error, so a generic text is logged instead of strerror(0).
std::string errnoDescription(int error) {
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

} // namespace

namespace cape_rules {

// Output is ASCII only and never holds two dashes in a row, or a dash at either end. Example: "Pt
// BR!" becomes "pt-br-" inside the loop and "pt-br" after trimming. Text that is empty or
// disallowed throughout becomes "unknown".
std::string sanitizeComponent(const std::string& text) {
    std::string out;
    bool lastWasReplacement = false;
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t scalar = nextScalar(text, at);
        if (scalar >= 'A' && scalar <= 'Z')
            scalar = scalar - 'A' + 'a';
        else if (scalar == kKelvinSign)
            scalar = 'k';
        // The check for zero is needed because strchr finds the string's own terminating NUL,
        // which would otherwise let a NUL scalar through.
        if (scalar < 0x80 && scalar != 0 && std::strchr(kAllowedCharacters, static_cast<int>(scalar))) {
            out += static_cast<char>(scalar);
            lastWasReplacement = false;
        } else if (!lastWasReplacement) {
            out += '-';
            lastWasReplacement = true;
        }
    }
    // Example: "--" or "" has no non-dash character, so "unknown" is returned.
    const auto first = out.find_first_not_of('-');
    if (first == std::string::npos)
        return "unknown";
    const auto last = out.find_last_not_of('-');
    out = out.substr(first, last - first + 1);
    // The names of a folder and of its parent are no component of their own.
    if (out == "." || out == "..")
        return "unknown";
    return out;
}

std::string normalizedCode(const std::string& code) {
    return sanitizeComponent(lowercased(code));
}

// Any plist type other than bool, integer or real gives nothing. Example: a real 3.9 gives 3, -2
// gives 0, and NaN gives 0.
std::optional<std::uint64_t> uintValue(const plist::Value* value) {
    if (!value)
        return std::nullopt;
    if (const bool* flag = value->asBool())
        return *flag ? 1u : 0u;
    if (const std::int64_t* integer = value->asInteger())
        return *integer < 0 ? 0u : static_cast<std::uint64_t>(*integer);
    if (const double* real = value->asReal()) {
        if (std::isnan(*real) || *real <= 0)
            return 0u;
        // 2^64 is the first double the unsigned 64-bit range cannot hold, so anything at or above
        // it saturates instead of overflowing the cast.
        if (*real >= 18446744073709551616.0)
            return std::numeric_limits<std::uint64_t>::max();
        return static_cast<std::uint64_t>(*real);
    }
    return std::nullopt;
}

// A non-finite real gives nothing, so the caller's value_or default applies instead of NaN or an
// infinity.
std::optional<double> cgFloatValue(const plist::Value* value) {
    if (!value)
        return std::nullopt;
    if (const bool* flag = value->asBool())
        return *flag ? 1.0 : 0.0;
    if (const double* real = value->asReal())
        return std::isfinite(*real) ? std::optional<double>(*real) : std::nullopt;
    if (const std::int64_t* integer = value->asInteger())
        return static_cast<double>(*integer);
    return std::nullopt;
}

bool isCompatible(const plist::Dictionary& root, const std::string& languageCode,
                  const std::string& styleCode) {
    // A missing key yields null, which uintValue maps to nothing; nothing never equals the payload
    // version, so a file without the key is refused.
    auto entry = [&](const char* key) -> const plist::Value* {
        const auto found = root.find(key);
        return found == root.end() ? nullptr : &found->second;
    };
    if (uintValue(entry(kPayloadVersionKey)) != static_cast<std::uint64_t>(CursorCapeStore::kPayloadVersion))
        return false;
    auto storedCodeMatches = [&](const char* key, const std::string& expected) {
        const plist::Value* stored = entry(key);
        const std::string* text = stored ? stored->asString() : nullptr;
        // The stored text is lower-cased but not sanitised, so it matches only if the file already
        // holds the normalised code, as serializeCape writes it.
        return text && lowercased(*text) == expected;
    };
    return storedCodeMatches(kLanguageCodeKey, languageCode) && storedCodeMatches(kStyleCodeKey, styleCode);
}

// 64-bit FNV-1a with the standard offset basis and prime. Empty input returns the offset basis.
// The result is used only to detect unchanged file content.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace cape_rules

// Holds the PNG bytes of loaded frames and decodes them at most once, on the first images() call.
// call_once makes concurrent first callers wait for that single decode. Frames that fail to decode
// are dropped, so images().size() can be smaller than count().
class CursorCapeStore::StoredFrames {
  public:
    StoredFrames(std::vector<plist::Data> pngs, Graphics& decoder)
        : pngs_(std::move(pngs)), decoder_(&decoder) {}

    std::size_t count() const { return pngs_.size(); }
    const std::vector<Image>& images() {
        std::call_once(decoded_, [this] {
            for (const plist::Data& png : pngs_)
                if (auto image = decoder_->decodePng(png))
                    images_.push_back(std::move(*image));
        });
        return images_;
    }

  private:
    const std::vector<plist::Data> pngs_;
    // The Graphics passed in must stay alive for as long as these frames might still be decoded.
    Graphics* const decoder_;
    std::once_flag decoded_;
    std::vector<Image> images_;
};

// For a loaded cursor this triggers the lazy decode; for one built in memory it returns its own
// images.
const std::vector<Image>& CursorCapeStore::CursorPayload::decodedImages() const {
    return storedFrames ? storedFrames->images() : images;
}

// Counts stored PNGs without decoding them, so it can exceed decodedImages().size() when some
// frame fails to decode.
std::size_t CursorCapeStore::CursorPayload::frameImageCount() const {
    return storedFrames ? storedFrames->count() : images.size();
}

namespace cape_memory {

using Bytes = std::vector<std::uint8_t>;

// One frame as it goes into a file: the image and its PNG (absent when encoding failed).
struct EncodedFrame {
    Image image;
    // Shared, so one buffer serves every frame and later save that reuses it; sameContent relies
    // on identity of this pointer.
    std::shared_ptr<const Bytes> png;
};

// One cursor as it goes into a file: the snapshot's values (its own images unused) and the
// frames made from the payload's images, in order.
struct EncodedCursor {
    CursorSnapshot values;
    std::vector<EncodedFrame> frames;
};

// The content of one save and the file it serialises to. The bytes are a function of the
// content, the cape name (fixed by the key) and the PNG encoder, so equal content saved
// again under the same key with the same encoder gives these same bytes.
struct EncodedCape {
    // Compared by address only. PNGs made by another encoder are never reused or treated as equal.
    const Graphics* encoder = nullptr;
    std::map<std::string, EncodedCursor> cursors;
    std::shared_ptr<const Bytes> bytes; // absent until serialised
    std::uint64_t hash = 0;
    std::size_t cursorCount = 0; // cursors with at least one encoded frame
};

// The bytes of a cape file and what the reader made of them with one PNG decoder.
struct DecodedCape {
    // Compared by address, like EncodedCape::encoder, so a cached decode counts only for the same
    // decoder.
    const Graphics* decoder = nullptr;
    Bytes bytes;
    CursorCapeStore::Cursors cursors;
    std::optional<files::FileStamp> stamp; // of the file the bytes were read from, taken before
};

namespace {

// Compares the bit patterns, so a NaN equals an identical NaN and -0 differs from 0.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The values a cursor dictionary is built from, compared bit for bit (so -0 and 0 differ,
// as they do in the file).
bool sameValues(const CursorSnapshot& a, const CursorSnapshot& b) {
    return a.frameCount == b.frameCount && sameBits(a.frameDuration, b.frameDuration) &&
           sameBits(a.hotSpot.x, b.hotSpot.x) && sameBits(a.hotSpot.y, b.hotSpot.y) &&
           sameBits(a.size.width, b.size.width) && sameBits(a.size.height, b.size.height);
}

// True when `next` took every PNG from `previous` for the same cursors with the same values,
// so it serialises to the same bytes. Content with a failed frame is never taken as equal.
bool sameContent(const EncodedCape& next, const EncodedCape& previous) {
    // The cursor maps are walked in step in key order; any difference in encoder or cursor count
    // ends the comparison early.
    if (next.encoder != previous.encoder || next.cursors.size() != previous.cursors.size())
        return false;
    return std::equal(
        next.cursors.begin(), next.cursors.end(), previous.cursors.begin(), [](const auto& a, const auto& b) {
            return a.first == b.first && sameValues(a.second.values, b.second.values) &&
                   std::equal(a.second.frames.begin(), a.second.frames.end(), b.second.frames.begin(),
                              b.second.frames.end(), [](const EncodedFrame& x, const EncodedFrame& y) {
                                  // Compares pointers, not bytes. A frame encoded afresh never
                                  // equals its predecessor even if the bytes match, so that save
                                  // is serialised again. The four-iterator std::equal returns
                                  // false when frame counts differ.
                                  return x.png && x.png == y.png;
                              });
        });
}

// Encodes every frame of `cursors` as PNG with `encoder`. A frame whose pixels equal the frame
// at the same place in `previous` (made by the same encoder) takes its PNG, and another copy
// of an image already encoded in this save takes that PNG; the rest are encoded.
std::shared_ptr<EncodedCape> encodeCursors(const CursorCapeStore::Cursors& cursors, Graphics& encoder,
                                           const EncodedCape* previous) {
    // A previous cape from another encoder is ignored entirely, so every frame is encoded afresh.
    if (previous && previous->encoder != &encoder)
        previous = nullptr;
    auto encoded = std::make_shared<EncodedCape>();
    encoded->encoder = &encoder;
    std::vector<const EncodedFrame*> madeInThisSave;
    for (const auto& [identifier, cursor] : cursors) {
        EncodedCursor& target = encoded->cursors[identifier];
        target.values = cursor.snapshot;
        // The images live in frames instead, so the copied snapshot drops its own.
        target.values.images.clear();
        const EncodedCursor* before = nullptr;
        if (previous) {
            const auto found = previous->cursors.find(identifier);
            if (found != previous->cursors.end())
                before = &found->second;
        }
        // For a loaded cursor this may be the moment its stored PNGs are first decoded.
        const std::vector<Image>& images = cursor.decodedImages();
        target.frames.reserve(images.size());
        for (std::size_t index = 0; index < images.size(); ++index) {
            const Image& image = images[index];
            std::shared_ptr<const Bytes> png;
            // The first choice is the frame at the same index in the previous save of this key, if
            // its PNG exists and its pixels are equal.
            if (before && index < before->frames.size() && before->frames[index].png &&
                before->frames[index].image.samePixels(image)) {
                png = before->frames[index].png;
            } else if (const auto copy = std::find_if(
                           madeInThisSave.begin(), madeInThisSave.end(),
                           [&](const EncodedFrame* made) { return made->image.isSameObject(image); });
                       copy != madeInThisSave.end()) {
                png = (*copy)->png;
            } else if (auto made = encoder.encodePng(image)) {
                png = std::make_shared<const Bytes>(std::move(*made));
            }
            // Reserved above: the frames stay where they are while the cursor is filled.
            const EncodedFrame& made = target.frames.emplace_back(EncodedFrame{image, std::move(png)});
            if (made.png)
                madeInThisSave.push_back(&made);
        }
    }
    return encoded;
}

} // namespace
} // namespace cape_memory

// Example with codes "EN" and "us": identifier com.vavedozavedavi.en.us, file name that plus
// ".cape", key "en|us", capeName "VavedozaveDavi EN us".
struct CursorCapeStore::CapeName {
    std::string language;   // L
    std::string style;      // S
    std::string identifier; // com.vavedozavedavi.L.S
    std::string fileName;   // identifier + ".cape"
    fs::path location;      // inside the capes folder
    std::string key;        // L|S
    std::string capeName;   // VavedozaveDavi <L upper> S
};

// Built once under thread-safe static initialisation and never deleted. Without an application
// support folder the store has no capes directory, and every save and load then fails early.
CursorCapeStore& CursorCapeStore::shared() {
    static CursorCapeStore* const store = [] {
        std::optional<fs::path> directory;
        if (auto support = Platform::current().folders().applicationSupport())
            directory = *support / kFolderName / kCapesFolderName;
        return new CursorCapeStore(std::move(directory));
    }();
    return *store;
}

// With no Graphics given, graphics() looks up the platform's instance on each use.
CursorCapeStore::CursorCapeStore(std::optional<fs::path> capesDirectory)
    : capesDirectoryURL_(prepareDirectory(std::move(capesDirectory))) {}

CursorCapeStore::CursorCapeStore(std::optional<fs::path> capesDirectory, Graphics& graphics)
    : graphics_(&graphics), capesDirectoryURL_(prepareDirectory(std::move(capesDirectory))) {}

// Both failures are logged and give nothing, which leaves the store without a directory rather
// than failing construction.
std::optional<fs::path> CursorCapeStore::prepareDirectory(std::optional<fs::path> directory) {
    if (!directory) {
        AppLog::error("CursorCapeStore init failed: Application Support directory unavailable");
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(*directory, error);
    // If the path already exists but is not a directory, and is_directory raised no error of its
    // own, the result is reported as not_a_directory.
    if (!error && !fs::is_directory(*directory, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        AppLog::error("CursorCapeStore init failed: unable to create directory " + directory->string() +
                      " error=" + error.message());
        return std::nullopt;
    }
    AppLog::info("CursorCapeStore directory ready: " + directory->string());
    return directory;
}

// When graphics_ is unset the platform instance is returned. Its address serves as the encoder and
// decoder identity in the caches.
Graphics& CursorCapeStore::graphics() const {
    return graphics_ ? *graphics_ : Platform::current().graphics();
}

// Precondition: capesDirectoryURL_ must hold a value. Both callers check that before calling.
std::optional<CursorCapeStore::CapeName> CursorCapeStore::capeName(const std::string& languageCode,
                                                                   const std::string& styleCode) const {
    CapeName name;
    name.language = cape_rules::normalizedCode(languageCode);
    name.style = cape_rules::normalizedCode(styleCode);
    name.identifier = kIdentifierPrefix + name.language + "." + name.style;
    name.fileName = name.identifier + kFileExtension;
    name.location = *capesDirectoryURL_ / name.fileName;
    name.key = name.language + "|" + name.style;
    // Only ASCII is upper-cased, which is enough because the sanitised codes are ASCII.
    std::string upper = name.language;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    name.capeName = std::string(kFolderName) + " " + upper + " " + name.style;
    // The sanitised codes hold no separator; this keeps it so whatever changes above.
    if (name.location.parent_path() != *capesDirectoryURL_ || name.location.filename() != name.fileName)
        return std::nullopt;
    return name;
}

namespace {

// The dictionary of one cursor; nothing when none of its frames was encoded.
std::optional<plist::Value> cursorDictionary(const cape_memory::EncodedCursor& cursor) {
    plist::Array representations;
    for (const cape_memory::EncodedFrame& frame : cursor.frames)
        if (frame.png)
            representations.emplace_back(plist::Data(*frame.png));
    if (representations.empty())
        return std::nullopt;
    const CursorSnapshot& snapshot = cursor.values;
    // A frame count of 0 is replaced by the number of encoded frames. The value is clamped to the
    // largest signed 64-bit integer for the plist integer. Example: frameCount 0 with 3 encoded
    // PNGs stores 3.
    const std::uint64_t frameCount = snapshot.frameCount != 0 ? snapshot.frameCount : representations.size();
    const auto storedFrameCount = static_cast<std::int64_t>(std::min<std::uint64_t>(
        frameCount, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    plist::Dictionary dictionary;
    dictionary[kFrameCount] = plist::Value(storedFrameCount);
    dictionary[kFrameDuration] = plist::Value(snapshot.frameDuration);
    dictionary[kHotSpotX] = plist::Value(snapshot.hotSpot.x);
    dictionary[kHotSpotY] = plist::Value(snapshot.hotSpot.y);
    dictionary[kPointsWide] = plist::Value(snapshot.size.width);
    dictionary[kPointsHigh] = plist::Value(snapshot.size.height);
    dictionary[kRepresentations] = plist::Value(std::move(representations));
    return plist::Value(std::move(dictionary));
}

} // namespace

// Returns null for an unknown key. On a hit it stamps the entry with the next tick of useClock_,
// so it counts as most recently used. Every call shown runs inside queue_.sync.
template <class Entry>
std::shared_ptr<const Entry> CursorCapeStore::recall(RememberedByKey<Entry>& remembered,
                                                     const std::string& key) {
    const auto found = remembered.find(key);
    if (found == remembered.end())
        return nullptr;
    found->second.lastUse = ++useClock_;
    return found->second.entry;
}

// Replaces any entry under the same key. It then evicts the least recently used entry by a linear
// scan until at most kRememberedCapes remain. useClock_ is shared by both memories.
template <class Entry>
void CursorCapeStore::remember(RememberedByKey<Entry>& remembered, const std::string& key,
                               std::shared_ptr<const Entry> entry) {
    remembered[key] = Remembered<Entry>{std::move(entry), ++useClock_};
    while (remembered.size() > kRememberedCapes)
        remembered.erase(
            std::min_element(remembered.begin(), remembered.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            }));
}

// Cursors with no encoded frame are left out, and the save fails if none remain. On success it
// fills bytes, hash and cursorCount together.
bool CursorCapeStore::serializeCape(cape_memory::EncodedCape& cape, const CapeName& name) {
    plist::Dictionary cursorDictionaries;
    for (const auto& [identifier, cursor] : cape.cursors)
        if (auto dictionary = cursorDictionary(cursor))
            cursorDictionaries.emplace(identifier, std::move(*dictionary));
    if (cursorDictionaries.empty()) {
        AppLog::warn("CursorCapeStore save skipped: no serializable cursor frames");
        return false;
    }
    const std::size_t cursorCount = cursorDictionaries.size();

    // Every root value other than the cursors and the name-derived fields is fixed, so equal
    // content under one key serialises to equal bytes.
    const plist::Value root(plist::Dictionary{
        {kAuthor, plist::Value(kFolderName)},
        {kCapeName, plist::Value(name.capeName)},
        {kCapeVersion, plist::Value(1.0)},
        {kCloud, plist::Value(false)},
        {kCursors, plist::Value(std::move(cursorDictionaries))},
        {kHiDPI, plist::Value(true)},
        {kIdentifier, plist::Value(name.identifier)},
        {kMinimumVersion, plist::Value(2.0)},
        {kVersion, plist::Value(2.0)},
        {kPayloadVersionKey, plist::Value(kPayloadVersion)},
        {kLanguageCodeKey, plist::Value(name.language)},
        {kStyleCodeKey, plist::Value(name.style)},
    });
    auto bytes = plist::encode(root, plist::Format::Binary);
    if (!bytes) {
        AppLog::error("CursorCapeStore save failed: property list serialization error");
        return false;
    }
    // The hash is taken over exactly the bytes that will be written, so saveCape can compare it
    // with the hash last written for this key.
    cape.hash = cape_rules::fnv1a64(*bytes);
    cape.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    cape.cursorCount = cursorCount;
    return true;
}

std::optional<fs::path> CursorCapeStore::saveCape(const std::string& languageCode,
                                                  const std::string& styleCode, const Cursors& cursors) {
    if (cursors.empty()) {
        AppLog::warn("CursorCapeStore save skipped: empty cursors payload");
        return std::nullopt;
    }
    if (!capesDirectoryURL_) {
        AppLog::error("CursorCapeStore save failed: capes directory unavailable");
        return std::nullopt;
    }
    const auto name = capeName(languageCode, styleCode);
    if (!name) {
        AppLog::error("CursorCapeStore save failed: path=" + capesDirectoryURL_->string() +
                      " error=cape file outside the capes directory");
        return std::nullopt;
    }

    // Content equal to what was last saved under this key gives the same bytes again: only
    // new frames are encoded, and only changed content is serialised.
    std::shared_ptr<const cape_memory::EncodedCape> previous;
    // Only the lookup runs on the queue; PNG encoding happens outside it, so other store calls are
    // not held up by encoding.
    queue_.sync([&] { previous = recall(encodedCapes_, name->key); });
    const auto encoded = cape_memory::encodeCursors(cursors, graphics(), previous.get());
    // Content equal to the previous save reuses that save's bytes, hash and count without
    // serialising again.
    if (previous && previous->bytes && cape_memory::sameContent(*encoded, *previous)) {
        encoded->bytes = previous->bytes;
        encoded->hash = previous->hash;
        encoded->cursorCount = previous->cursorCount;
    } else if (!serializeCape(*encoded, *name)) {
        return std::nullopt;
    }
    // The reference stays valid because encoded holds the shared bytes until this function
    // returns.
    const std::vector<std::uint8_t>& bytes = *encoded->bytes;
    const std::uint64_t hash = encoded->hash;

    std::optional<fs::path> result;
    queue_.sync([&] {
        // The new encoding is remembered even if the write below fails or is skipped, so later
        // saves can reuse its PNGs.
        remember<cape_memory::EncodedCape>(encodedCapes_, name->key, encoded);
        const std::string path = name->location.string();
        std::error_code ignored;
        const auto saved = lastSavedHashes_.find(name->key);
        // The write is skipped only when the hash equals the last one written and the file still
        // exists. A deleted file is written again even if unchanged.
        if (saved != lastSavedHashes_.end() && saved->second == hash && fs::exists(name->location, ignored)) {
            AppLog::debug("CursorCapeStore save skipped: unchanged cape " + name->identifier);
            result = name->location;
            return;
        }
        // Reset so that a failure which sets no errno is logged as "unknown error" rather than
        // with a stale code.
        errno = 0;
        if (!files::writeAtomically(name->location, bytes)) {
            AppLog::error("CursorCapeStore save failed: path=" + path + " error=" + errnoDescription(errno));
            return;
        }
        // Recorded only after a successful write, so a failed write is retried by the next save.
        lastSavedHashes_[name->key] = hash;
        AppLog::info("CursorCapeStore saved " + path + " cursors=" + std::to_string(encoded->cursorCount) +
                     " bytes=" + std::to_string(bytes.size()) + " hash=" + hex16(hash));
        result = name->location;
    });
    return result;
}

// pixelBudget is shared across all cursors of one load and only ever decreases. A frame larger
// than what remains is skipped, while a smaller frame later on may still fit. Example: a 64 by 64
// frame costs 16384 bytes.
std::optional<CursorCapeStore::CursorPayload> CursorCapeStore::readCursor(const plist::Value& value,
                                                                          std::size_t& pixelBudget) {
    const plist::Dictionary* dictionary = value.asDictionary();
    if (!dictionary || dictionary->empty())
        return std::nullopt;
    const plist::Value* representations = value.find(kRepresentations);
    const plist::Array* frames = representations ? representations->asArray() : nullptr;
    if (!frames || frames->empty())
        return std::nullopt;

    // Only the headers are read here; the pixels are decoded by whoever asks for them.
    std::vector<plist::Data> pngs;
    png::Header firstSize;
    for (const plist::Value& frame : *frames) {
        const plist::Data* data = frame.asData();
        // Entries that are not data are skipped silently rather than failing the cursor.
        if (!data)
            continue;
        // Not an intact PNG, larger than any cursor can be, or more than this load may
        // decode: refused without decoding.
        const auto size = png::intactHeader(*data);
        if (!size || size->width == 0 || size->height == 0 || size->width > kMaxFrameSide ||
            size->height > kMaxFrameSide)
            continue;
        const std::size_t cost = std::size_t{size->width} * size->height * 4;
        if (cost > pixelBudget)
            continue;
        pixelBudget -= cost;
        if (pngs.empty())
            firstSize = *size;
        pngs.push_back(*data);
    }
    if (pngs.empty())
        return std::nullopt;

    CursorPayload payload;
    // Defaults when keys are missing or unusable: the frame count is the number of accepted PNGs,
    // duration and hotspot are 0, and the size comes from the first accepted frame's header.
    payload.snapshot.frameCount = cape_rules::uintValue(value.find(kFrameCount)).value_or(pngs.size());
    payload.snapshot.frameDuration = cape_rules::cgFloatValue(value.find(kFrameDuration)).value_or(0);
    payload.snapshot.hotSpot = Point{cape_rules::cgFloatValue(value.find(kHotSpotX)).value_or(0),
                                     cape_rules::cgFloatValue(value.find(kHotSpotY)).value_or(0)};
    payload.snapshot.size = Size{
        cape_rules::cgFloatValue(value.find(kPointsWide)).value_or(static_cast<double>(firstSize.width)),
        cape_rules::cgFloatValue(value.find(kPointsHigh)).value_or(static_cast<double>(firstSize.height))};
    // The decoder is fixed now, even though decoding happens later on first use.
    payload.storedFrames = std::make_shared<StoredFrames>(std::move(pngs), graphics());
    return payload;
}

// Both failures are logged here, so callers just return nothing.
std::optional<CursorCapeStore::CapeName> CursorCapeStore::capeNameToLoad(const std::string& languageCode,
                                                                         const std::string& styleCode) const {
    if (!capesDirectoryURL_) {
        AppLog::error("CursorCapeStore load failed: capes directory unavailable");
        return std::nullopt;
    }
    auto name = capeName(languageCode, styleCode);
    if (!name)
        AppLog::error("CursorCapeStore load failed: unreadable file " + capesDirectoryURL_->string());
    return name;
}

std::optional<CursorCapeStore::Cursors> CursorCapeStore::loadCape(const std::string& languageCode,
                                                                  const std::string& styleCode) {
    const auto name = capeNameToLoad(languageCode, styleCode);
    if (!name)
        return std::nullopt;
    const std::string path = name->location.string();
    // Taken before any byte is read: a file changed after it shows another stamp next time.
    const auto stamp = files::stampOf(name->location);
    if (!stamp) {
        AppLog::info("CursorCapeStore load skipped: cape missing " + name->fileName);
        return std::nullopt;
    }

    // The same bytes read with the same decoder give the same cursors: a file this store has
    // decoded before and that nobody changed since (the same stamp, else the same bytes) is
    // neither read nor decoded again.
    Graphics& decoder = graphics();
    std::shared_ptr<const cape_memory::DecodedCape> known;
    queue_.sync([&] { known = recall(decodedCapes_, name->key); });
    // Same decoder and same stamp: the remembered cursors are returned without reading the file.
    if (known && known->decoder == &decoder && known->stamp == stamp) {
        logLoaded(path, known->cursors.size(), known->bytes.size());
        return known->cursors;
    }
    // Reading is capped at kMaxCapeFileBytes.
    auto bytes = files::readAll(name->location, kMaxCapeFileBytes);
    if (!bytes) {
        AppLog::error("CursorCapeStore load failed: unreadable file " + path);
        return std::nullopt;
    }
    // The stamp changed but the bytes did not, for example after an identical rewrite. A copy of
    // the entry is remembered with the new stamp, so the next load hits the stamp check above.
    if (known && known->decoder == &decoder && known->bytes == *bytes) {
        auto restamped = std::make_shared<cape_memory::DecodedCape>(*known);
        restamped->stamp = stamp;
        queue_.sync([&] {
            remember(decodedCapes_, name->key,
                     std::shared_ptr<const cape_memory::DecodedCape>(std::move(restamped)));
        });
        logLoaded(path, known->cursors.size(), bytes->size());
        return known->cursors;
    }
    // A failed read is not remembered, so the next load reads and decodes the file again.
    auto result = readCape(*bytes, *name);
    if (result) {
        auto decoded = std::make_shared<const cape_memory::DecodedCape>(
            cape_memory::DecodedCape{&decoder, std::move(*bytes), *result, stamp});
        queue_.sync([&] { remember(decodedCapes_, name->key, std::move(decoded)); });
    }
    return result;
}

// Decodes the given bytes under the name the codes give, without touching the file system or
// either memory.
std::optional<CursorCapeStore::Cursors> CursorCapeStore::decodeCape(std::span<const std::uint8_t> bytes,
                                                                    const std::string& languageCode,
                                                                    const std::string& styleCode) {
    const auto name = capeNameToLoad(languageCode, styleCode);
    if (!name)
        return std::nullopt;
    return readCape(bytes, *name);
}

std::optional<CursorCapeStore::Cursors> CursorCapeStore::readCape(std::span<const std::uint8_t> bytes,
                                                                  const CapeName& name) {
    const std::string path = name.location.string();
    const auto root = plist::decode(bytes);
    const plist::Dictionary* rootDictionary = root ? root->asDictionary() : nullptr;
    // rootDictionary is checked only to confirm the root is a dictionary; the lookup itself goes
    // through root.
    const plist::Value* cursorsValue = rootDictionary ? root->find(kCursors) : nullptr;
    const plist::Dictionary* cursorDictionaries = cursorsValue ? cursorsValue->asDictionary() : nullptr;
    if (!cursorDictionaries) {
        AppLog::error("CursorCapeStore load failed: malformed plist " + path);
        return std::nullopt;
    }
    // Compatibility is checked only after the structure is known to be sound; a mismatch is a
    // warning, not an error.
    if (!cape_rules::isCompatible(*rootDictionary, name.language, name.style)) {
        AppLog::warn("CursorCapeStore load skipped: incompatible metadata " + name.fileName);
        return std::nullopt;
    }

    Cursors result;
    // A fresh budget for each cape, so one large file cannot use up the budget of another.
    std::size_t pixelBudget = kMaxDecodedPixelBytes;
    for (const auto& [identifier, value] : *cursorDictionaries)
        if (auto payload = readCursor(value, pixelBudget))
            result.emplace(identifier, std::move(*payload));
    if (result.empty()) {
        AppLog::warn("CursorCapeStore load result empty: " + path);
        return std::nullopt;
    }
    logLoaded(path, result.size(), bytes.size());
    return result;
}

// Runs entirely on the queue, so it does not interleave with the cache updates of a save or a
// load.
void CursorCapeStore::removeAllCapes() {
    queue_.sync([&] {
        if (!capesDirectoryURL_)
            return;
        std::error_code error;
        std::vector<fs::path> entries;
        // All entries are listed before anything is removed, so removal cannot disturb the
        // iteration. A listing error returns early and leaves all three memories as they are.
        for (fs::directory_iterator it(*capesDirectoryURL_, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(it->path());
        if (error)
            return;
        std::size_t removed = 0;
        for (const fs::path& entry : entries) {
            // Only names ending in the cape extension are removed. remove_all also deletes a
            // directory with that name.
            if (entry.extension() != kFileExtension)
                continue;
            std::error_code removeError;
            fs::remove_all(entry, removeError);
            if (!removeError)
                ++removed;
        }
        // All memories are cleared even if some removals failed. The next save of any key
        // therefore writes its file again.
        lastSavedHashes_.clear();
        encodedCapes_.clear();
        decodedCapes_.clear();
        AppLog::info("CursorCapeStore removed " + std::to_string(removed) + " cached cape files");
    });
}

} // namespace vd
