/*
 * Keeps the cursors the engine registers through the window-server library and answers the
 * library's calls without drawing anything itself. Every entry point first checks the single
 * connection it serves. Registering goes through registerFrames, which either stores the frames
 * with a content hash and lets them claim the identifier's X names, or drops the registration when
 * the frames are the theme's own copy. Copies and the current cursor are read through framesFor,
 * which uses the registration if there is one and otherwise the theme's frames for the
 * identifier's first X name, cached in themeCopies_. Each change raises the seed and calls the
 * subclass's registrationsChanged during the engine's call.
 */
#include "platform/desktop/companion_window_server.h"

#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_display.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vd {

namespace {

using x11cursors::PixelCursor;

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 16.0f;
// These are the offset and prime of 64-bit FNV-1a. mix xors each byte in before multiplying, which
// is the FNV-1a order.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

struct Fnv {
    std::uint64_t hash = kFnvOffset;
    void mix(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= kFnvPrime;
        }
    }
    template <typename Value> void mixValue(const Value& value) { mix(&value, sizeof value); }
    void mixText(const std::string& text) {
        // The length goes first so that texts split differently, such as "ab" then "c" versus "a"
        // then "bc", give different hashes.
        mixValue(text.size());
        mix(text.data(), text.size());
    }
};

// Builds a content key from the size, hot spot, frame count and each image's dimensions and bytes.
// Equal frames give equal keys on every call, which keeps badgeKey stable.
std::uint64_t framesKey(const cgs::CursorFrames& frames) {
    Fnv fnv;
    fnv.mixValue(frames.size.width);
    fnv.mixValue(frames.size.height);
    fnv.mixValue(frames.hotSpot.x);
    fnv.mixValue(frames.hotSpot.y);
    fnv.mixValue(frames.frameCount);
    for (const auto& image : frames.images) {
        fnv.mixValue(image.width());
        fnv.mixValue(image.height());
        fnv.mix(image.bytes().data(), image.bytes().size());
    }
    return fnv.hash;
}

void deliverCopy(const cgs::CursorFrames& frames, cgs::CursorCopy& copy) {
    copy.size = frames.size;
    copy.hotSpot = frames.hotSpot;
    copy.frameCount = frames.frameCount;
    copy.frameDuration = frames.frameDuration;
    copy.images = frames.images;
}

} // namespace

CompanionWindowServer::CompanionWindowServer(X11Display& display, x11cursors::DesktopCursorSettings settings,
                                             cgs::ConnectionID connection, Host host)
    : host_(std::move(host)), theme_(display.handle(), settings), connection_(connection) {
    // Installs this object as the library's backend at once and keeps the backend it replaced for
    // uninstall().
    previousBackend_ = cgs::installWindowServerBackend(this);
}

CompanionWindowServer::~CompanionWindowServer() {
    uninstall();
}

void CompanionWindowServer::uninstall() {
    // Restores the earlier backend only while this object is still the installed one. A backend
    // installed later on top of it stays in place, and the subclass's call followed by the
    // destructor's call swaps only once.
    if (cgs::installedWindowServerBackend() == this)
        cgs::installWindowServerBackend(previousBackend_);
}

void CompanionWindowServer::sayOnce(const std::string& key, const std::string& line) {
    // insert reports false for a key already said, which keeps the line silent. With no notice
    // function, the line goes to standard error.
    if (!saidOnce_.insert(key).second)
        return;
    if (host_.notice)
        host_.notice(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void CompanionWindowServer::later(double delay, std::function<void()> work) {
    // Seconds become whole milliseconds by truncation: 0.25 gives 250 and 0.0009 gives 0. The
    // timer is tied to timerContext_, and the weak pointer skips the work once liveness_ has gone.
    QTimer::singleShot(int(delay * 1000), &timerContext_,
                       [alive = std::weak_ptr<int>(liveness_), work = std::move(work)] {
                           if (!alive.expired())
                               work();
                       });
}

std::string CompanionWindowServer::badgeKey() const {
    // Only what can show: registrations under identifiers of X names (others are kept for
    // copies and change nothing drawn).
    std::set<std::string> shown;
    // Only identifiers that own some X name count. The set sorts them and removes duplicates, so
    // the key does not depend on how many names an identifier owns.
    for (const auto& [name, identifier] : nameOwners_)
        shown.insert(identifier);
    if (shown.empty())
        return {};
    Fnv fnv;
    for (const auto& identifier : shown) {
        fnv.mixText(identifier);
        // at() relies on every identifier in nameOwners_ having a content key. registerFrames sets
        // both together, and every removal erases both.
        fnv.mixValue(registrationKeys_.at(identifier));
    }
    // "b" plus 16 hex digits is 17 characters; with the terminator, that fits in 20.
    char text[20];
    std::snprintf(text, sizeof text, "b%016llx", static_cast<unsigned long long>(fnv.hash));
    return text;
}

void CompanionWindowServer::changed() {
    // The seed rises before the subclass hears of the change, so currentCursorSeed() already gives
    // the new value during registrationsChanged.
    ++seed_;
    registrationsChanged();
}

// --- Registrations -------------------------------------------------------------------------------

cgs::Status CompanionWindowServer::check(cgs::ConnectionID connection) const {
    return connection == connection_ ? 0 : kVDErrorInvalidConnection;
}

std::optional<cgs::CursorFrames> CompanionWindowServer::themeFramesForName(const std::string& name) {
    // Caches the frames by X name. Copies hand out frames from here, which is what lets isThemeOwn
    // recognise them later. A name the theme lacks is not cached and is looked up again on each
    // call.
    if (const auto it = themeCopies_.find(name); it != themeCopies_.end())
        return it->second;
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return std::nullopt;
    return themeCopies_.emplace(name, x11cursors::framesFromPixels(*pixels, theme_.pixelsPerPoint()))
        .first->second;
}

std::optional<cgs::CursorFrames> CompanionWindowServer::framesFor(const std::string& identifier) {
    // A registration wins over the theme. An identifier with no registration and no X names has no
    // frames.
    if (const auto it = registrations_.find(identifier); it != registrations_.end())
        return it->second;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    if (names.empty())
        return std::nullopt;
    return themeFramesForName(names.front());
}

bool CompanionWindowServer::isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames) {
    const auto it = themeCopies_.find(mainName);
    // If no copy was ever handed out for the name, no frames count as the theme's own, so such
    // frames stay registered.
    if (it == themeCopies_.end() || it->second.images.empty() || frames.images.empty())
        return false;
    const auto& own = it->second;
    // Only the first image is compared. It must be either the very object a copy handed out, or
    // have equal size, hot spot and pixels.
    return frames.images.front().isSameObject(own.images.front()) ||
           (frames.size == own.size && frames.hotSpot == own.hotSpot &&
            frames.images.front().samePixels(own.images.front()));
}

cgs::Status CompanionWindowServer::registerFrames(const std::string& identifier, cgs::CursorFrames frames,
                                                  std::int32_t& seed) {
    if (frames.images.empty())
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    // Every X name the identifier owned is released first. The theme's-own branch then leaves none
    // owned, and the other branch claims them again.
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();)
        it = it->second == identifier ? nameOwners_.erase(it) : std::next(it);
    // Frames that are the theme's own copy, such as a baseline handed out earlier, remove the
    // registration instead of being kept.
    if (!names.empty() && isThemeOwn(names.front(), frames)) {
        registrations_.erase(identifier);
        registrationKeys_.erase(identifier);
    } else {
        registrationKeys_[identifier] = framesKey(frames);
        registrations_[identifier] = std::move(frames);
        // Each non-busy X name now points at this identifier, taking it over from any identifier
        // that held it before. Busy names are never owned, so they never enter the badge.
        for (const auto& name : names)
            if (!x11cursors::isBusyName(name))
                nameOwners_[name] = identifier;
    }
    // changed() runs even when the frames equal what was already kept, so the seed rises on every
    // call that reaches this point.
    changed();
    seed = seed_;
    return 0;
}

cgs::Status CompanionWindowServer::show(const std::string& identifier) {
    // An unknown identifier is refused before current_ moves. The seed rises only when the current
    // identifier actually changes.
    if (!framesFor(identifier))
        return kVDErrorNotFound;
    if (identifier != current_) {
        current_ = identifier;
        ++seed_;
    }
    return 0;
}

// --- The entry points ----------------------------------------------------------------------------

cgs::ConnectionID CompanionWindowServer::mainConnectionID() {
    return connection_;
}

cgs::Status CompanionWindowServer::registerCursorWithImages(cgs::ConnectionID connection,
                                                            const std::string& name, bool, bool,
                                                            const cgs::CursorFrames& frames,
                                                            std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    // frameCount must be at least 1 and no more than the number of images given. The two flags are
    // ignored.
    if (name.empty() || frames.images.empty() || frames.frameCount < 1 ||
        frames.frameCount > frames.images.size())
        return kVDErrorIllegalArgument;
    return registerFrames(name, frames, seed);
}

cgs::Status CompanionWindowServer::registerCursorWithImage(cgs::ConnectionID connection,
                                                           const std::string& name, bool, bool,
                                                           const Image& image, Size size, Point hotSpot,
                                                           std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    if (name.empty())
        return kVDErrorIllegalArgument;
    // Registering the same picture again (equal size, hot spot and first-image pixels) returns the
    // current seed. In that case the seed does not rise and the subclass is not told.
    if (const auto it = registrations_.find(name); it != registrations_.end()) {
        const auto& kept = it->second;
        if (kept.size == size && kept.hotSpot == hotSpot && !kept.images.empty() &&
            kept.images.front().samePixels(image)) {
            seed = seed_;
            return 0;
        }
    }
    return registerFrames(name, cgs::CursorFrames{size, hotSpot, 1, 0, {image}}, seed);
}

cgs::Status CompanionWindowServer::copyRegisteredCursorImages(cgs::ConnectionID connection,
                                                              const std::string& name,
                                                              cgs::CursorCopy& copy) {
    if (const auto error = check(connection))
        return error;
    // Falling back to the theme records the frames in themeCopies_ as a copy handed out.
    const auto frames = framesFor(name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status CompanionWindowServer::setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                       std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    if (const auto error = show(name))
        return error;
    seed = seed_;
    return 0;
}

std::optional<Image> CompanionWindowServer::createRegisteredCursorImage(cgs::ConnectionID connection,
                                                                        const std::string& name,
                                                                        Point& hotSpot) {
    if (check(connection) != 0)
        return std::nullopt;
    const auto frames = framesFor(name);
    // Only the first image is returned, and hotSpot is left untouched on failure.
    if (!frames || frames->images.empty())
        return std::nullopt;
    hotSpot = frames->hotSpot;
    return frames->images.front();
}

std::optional<std::string> CompanionWindowServer::cursorNameForSystemCursor(std::int32_t cursorID) {
    return x11cursors::systemCursorIdentifier(cursorID);
}

void CompanionWindowServer::setDockCursorOverride(cgs::ConnectionID connection, bool enabled) {
    // A wrong connection is ignored silently. The flag is only stored.
    if (check(connection) == 0)
        dockCursorOverride_ = enabled;
}

cgs::Status CompanionWindowServer::setSystemDefinedCursor(cgs::ConnectionID connection,
                                                          std::int32_t cursorID) {
    if (const auto error = check(connection))
        return error;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    // Here an ID with no identifier is an illegal argument, while setCoreCursor reports the same
    // case as not found.
    if (!identifier)
        return kVDErrorIllegalArgument;
    return show(*identifier);
}

void CompanionWindowServer::setSystemDefinedCursorWithSeed(cgs::ConnectionID connection,
                                                           std::int32_t cursorID, std::int32_t& seed) {
    // seed is left as it was when setting fails.
    if (setSystemDefinedCursor(connection, cursorID) == 0)
        seed = seed_;
}

// The companion draws the pointer only while the program's badge is shown: hiding and showing the
// pointer itself belong to the shell.
cgs::Status CompanionWindowServer::showCursor(cgs::ConnectionID connection) {
    return check(connection);
}

cgs::Status CompanionWindowServer::hideCursor(cgs::ConnectionID connection) {
    return check(connection);
}

cgs::Status CompanionWindowServer::cursorScale(cgs::ConnectionID connection, float& scale) {
    if (const auto error = check(connection))
        return error;
    scale = scale_;
    return 0;
}

cgs::Status CompanionWindowServer::setCursorScale(cgs::ConnectionID connection, float scale) {
    if (const auto error = check(connection))
        return error;
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    // The bounds 0.5 and 16 themselves are accepted.
    if (!(scale >= kMinScale && scale <= kMaxScale))
        return kVDErrorIllegalArgument;
    // The sprite's size is the shell's: the scale changes nothing drawn.
    scale_ = scale;
    return 0;
}

cgs::Status CompanionWindowServer::unregisterAllCursors(cgs::ConnectionID connection) {
    if (const auto error = check(connection))
        return error;
    // The three maps are cleared together to keep content keys and owners in step with the
    // registrations. themeCopies_ and the current identifier stay, so the current cursor falls
    // back to the theme.
    registrations_.clear();
    registrationKeys_.clear();
    nameOwners_.clear();
    changed();
    return 0;
}

cgs::Status CompanionWindowServer::setCoreCursor(cgs::ConnectionID connection, std::int32_t cursorID) {
    if (const auto error = check(connection))
        return error;
    // An out-of-range ID is an illegal argument. An ID in range is not found unless it has both an
    // identifier and core X names.
    if (cursorID < 0 || cursorID > x11cursors::kMaxCoreCursorID)
        return kVDErrorIllegalArgument;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    if (!identifier || x11cursors::namesForCoreCursor(cursorID).empty())
        return kVDErrorNotFound;
    return show(*identifier);
}

cgs::Status CompanionWindowServer::setCoreCursorAndReturnSeed(cgs::ConnectionID connection,
                                                              std::int32_t cursorID, std::int32_t& seed) {
    if (const auto error = setCoreCursor(connection, cursorID))
        return error;
    seed = seed_;
    return 0;
}

cgs::Status CompanionWindowServer::copyCoreCursorImages(cgs::ConnectionID connection, std::int32_t cursorID,
                                                        cgs::CursorCopy& copy) {
    if (const auto error = check(connection))
        return error;
    if (cursorID < 0 || cursorID > x11cursors::kMaxCoreCursorID)
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForCoreCursor(cursorID);
    if (names.empty())
        return kVDErrorNotFound;
    // Core cursors come from the theme by their first X name and ignore registrations.
    const auto frames = themeFramesForName(names.front());
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status CompanionWindowServer::removeRegisteredCursor(cgs::ConnectionID connection,
                                                          const std::string& name, bool) {
    if (const auto error = check(connection))
        return error;
    // Only a registration can be removed, so an identifier answered from the theme alone is not
    // found. The flag is ignored.
    if (registrations_.erase(name) == 0)
        return kVDErrorNotFound;
    registrationKeys_.erase(name);
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();)
        it = it->second == name ? nameOwners_.erase(it) : std::next(it);
    changed();
    return 0;
}

cgs::Status CompanionWindowServer::globalCursorDataSize(cgs::ConnectionID connection,
                                                        std::int32_t& byteCount) {
    // Builds the whole data only to measure it, so it fails exactly when globalCursorData fails.
    cgs::GlobalCursorData data;
    if (const auto error = globalCursorData(connection, data))
        return error;
    byteCount = static_cast<std::int32_t>(data.bytes.size());
    return 0;
}

cgs::Status CompanionWindowServer::globalCursorData(cgs::ConnectionID connection,
                                                    cgs::GlobalCursorData& data) {
    if (const auto error = check(connection))
        return error;
    // What the companion draws for the cursor made current: its registration, else the theme's.
    const auto frames = framesFor(current_);
    if (!frames || frames->images.empty())
        return kVDErrorFailure;
    // The frames become pixels at the theme's pixels per point and a scale of 1. Only the first
    // frame is delivered.
    const auto pixels = x11cursors::pixelCursorFor(*frames, theme_.pixelsPerPoint(), 1.0);
    if (!pixels || pixels->frames.empty())
        return kVDErrorFailure;
    const auto& frame = pixels->frames.front();
    data.bytes.resize(frame.size() * 4);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const auto v = frame[i];
        // Each 0xAARRGGBB value becomes the bytes R, G, B, A: 0x80FF8000 gives 0xFF, 0x80, 0x00,
        // 0x80.
        data.bytes[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        data.bytes[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        data.bytes[i * 4 + 2] = static_cast<std::uint8_t>(v);
        data.bytes[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    const double ppp = theme_.pixelsPerPoint();
    // Size and hot spot are in points: 48 pixels at 2 pixels per point give 24.
    data.size = {pixels->width / ppp, pixels->height / ppp};
    data.hotSpot = {pixels->xHot / ppp, pixels->yHot / ppp};
    data.depth = 32;
    data.components = 4;
    data.bitsPerComponent = 8;
    data.reserved = 0;
    return 0;
}

std::int32_t CompanionWindowServer::currentCursorSeed() {
    // Starts at 1 and rises with each changed() and each switch of the current identifier.
    return seed_;
}

} // namespace vd
