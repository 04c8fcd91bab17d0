/*
 * Implements the window-server backend on X11. Cursors are registered by identifier, the
 * identifier's X cursor names come from the x11cursors tables, its frames are converted to pixels,
 * and the resulting Xcursor cursors are installed under those names through XFixes. registrations_
 * keeps the frames of each identifier, nameOwners_ records which identifier owns each X name, and
 * namedCursors_ holds the server cursor made for each name with the key of its content. A scale
 * change is only stored; ready(), which most entry points call first, reinstalls the owned names
 * at the new scale. Seeds are the XFixes cursor serial.
 */
#include "platform/linux/x11_window_server.h"

#include "platform/linux/x11_cursor_names.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

// Xlib's Status macro would rename the backend's result type.
#undef Status

#include <algorithm>
#include <cstring>

namespace vd {

namespace {

using x11cursors::PixelCursor;

// Range setCursorScale accepts, inclusive at both ends.
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 16.0f;
// How many recent conversions pixelsOf remembers before dropping the oldest.
constexpr std::size_t kRecentPixelsKept = 8;

// XcursorImagesDestroy also frees every image counted in nimage, so images added to the set need
// no deleter of their own.
struct ImagesDeleter {
    void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};
struct CursorImageDeleter {
    void operator()(XFixesCursorImage* image) const { XFree(image); }
};
using OwnedCursorImage = std::unique_ptr<XFixesCursorImage, CursorImageDeleter>;

// OwnedCursor holds a void*, so a Cursor XID travels through it as an integer of pointer width and
// comes back unchanged.
Cursor cursorID(void* handle) {
    return static_cast<Cursor>(reinterpret_cast<std::uintptr_t>(handle));
}
void* cursorHandle(Cursor cursor) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cursor));
}

// Cursor names (XFixesSetCursorName, XFixesChangeCursorByName) need XFixes 2. The version is only
// queried when the extension is present, because && short-circuits.
bool hasXFixesNames(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XFixesQueryExtension(display, &eventBase, &errorBase) &&
           XFixesQueryVersion(display, &major, &minor) && major >= 2;
}

} // namespace

// Nothing is sent once the connection is lost, so members can be destroyed after the server has
// gone.
void X11WindowServer::CursorDeleter::operator()(void* cursor) const {
    if (cursor && !display->isLost())
        XFreeCursor(display->handle(), cursorID(cursor));
}

X11WindowServer::X11WindowServer(X11Display& display) : display_(display), theme_(display.handle()) {
    // Decided once here; a connection lost later is caught by the isLost() test in check().
    isUsable_ = !display_.isLost() && hasXFixesNames(display_.handle());
    // An identifier from this client's resource range: never 0, distinct between clients.
    connection_ = static_cast<cgs::ConnectionID>(XAllocID(display_.handle()) & 0x7fffffff);
    // The backend it replaces is kept so the destructor can put it back.
    previousBackend_ = cgs::installWindowServerBackend(this);
}

X11WindowServer::~X11WindowServer() {
    // Restores only while this object is still the one installed, so a backend installed after it
    // is left in place.
    if (cgs::installedWindowServerBackend() == this)
        cgs::installWindowServerBackend(previousBackend_);
    // A scale that was set but never applied still reaches the server before teardown.
    if (isUsable_ && !isLost())
        applyPendingScale();
    // Cleared here, while display_ is certainly usable, so the XFreeCursor requests go out with
    // the flush that follows.
    namedCursors_.clear();
    display_.flush();
}

// --- Helpers -----------------------------------------------------------------------------------

cgs::Status X11WindowServer::check(cgs::ConnectionID connection) const {
    // Returns 0 on success, otherwise the error code. It does not touch the server, which is why
    // the scale getter and setter use it instead of ready().
    if (!isUsable_ || isLost())
        return kVDErrorNoWindowServer;
    return connection == connection_ ? 0 : kVDErrorInvalidConnection;
}

// Like check(), but a successful call also installs any scale change still pending.
cgs::Status X11WindowServer::ready(cgs::ConnectionID connection) {
    const auto error = check(connection);
    if (error == 0)
        applyPendingScale();
    return error;
}

void X11WindowServer::applyPendingScale() {
    // Exact float comparison: after a change from 1 to 2 and straight back to 1, installedScale_
    // still equals scale_, so nothing is reinstalled.
    if (installedScale_ == scale_)
        return;
    installedScale_ = scale_;
    reinstallRegistrations();
    display_.flush();
}

// Returns shared pixels for frames at the current scale, or null when conversion fails.
std::shared_ptr<const PixelCursor> X11WindowServer::pixelsOf(const cgs::CursorFrames& frames) {
    // The same frames are often registered under several identifiers (every arrow alias gets
    // the one canonical arrow): convert them once.
    const auto same = [&](const MadePixels& made) {
        // A cache hit needs the same scale and every frame field equal. Images are compared by
        // identity (isSameObject), not by pixels, so equal pixels held in distinct objects are
        // converted again.
        if (made.scale != scale_ || made.frames.size != frames.size ||
            made.frames.hotSpot != frames.hotSpot || made.frames.frameCount != frames.frameCount ||
            made.frames.frameDuration != frames.frameDuration ||
            made.frames.images.size() != frames.images.size())
            return false;
        for (std::size_t i = 0; i < frames.images.size(); ++i)
            if (!made.frames.images[i].isSameObject(frames.images[i]))
                return false;
        return true;
    };
    if (const auto it = std::find_if(recentPixels_.begin(), recentPixels_.end(), same);
        it != recentPixels_.end())
        return it->pixels;
    // The conversion depends on the theme's pixels per point as well as scale_. The theme ratio is
    // fixed for this object, so only scale_ needs to be part of the key.
    auto converted = x11cursors::pixelCursorFor(frames, theme_.pixelsPerPoint(), scale_);
    if (!converted)
        return nullptr;
    auto pixels = std::make_shared<const PixelCursor>(std::move(*converted));
    // Newest at the front. With eight entries kept, a ninth distinct conversion evicts the least
    // recently added one; a hit does not move its entry.
    recentPixels_.push_front({frames, scale_, pixels});
    if (recentPixels_.size() > kRecentPixelsKept)
        recentPixels_.pop_back();
    return pixels;
}

// Builds one Xcursor image per frame, all sharing size, hot spot and delay. Returns None when any
// allocation or the load fails.
unsigned long X11WindowServer::createCursor(const PixelCursor& pixels) {
    std::unique_ptr<XcursorImages, ImagesDeleter> images(
        XcursorImagesCreate(static_cast<int>(pixels.frames.size())));
    if (!images)
        return None;
    for (const auto& frame : pixels.frames) {
        XcursorImage* image = XcursorImageCreate(pixels.width, pixels.height);
        if (!image)
            return None;
        // The nominal size Xcursor records is the larger side, so a 32x48 frame gets 48.
        image->size = static_cast<XcursorDim>(std::max(pixels.width, pixels.height));
        image->xhot = static_cast<XcursorDim>(pixels.xHot);
        image->yhot = static_cast<XcursorDim>(pixels.yHot);
        image->delay = pixels.delayMs;
        std::memcpy(image->pixels, frame.data(), frame.size() * sizeof(XcursorPixel));
        // The image joins the set at once, so an allocation failure on a later frame still frees
        // the earlier images through ImagesDeleter.
        images->images[images->nimage++] = image;
    }
    // With more than one image this makes an animated cursor. The image set itself is freed on
    // return, while the server keeps the cursor.
    return XcursorImagesLoadCursor(display_.handle(), images.get());
}

// Puts `pixels` on the server under X name `name`, unless the same content is already there and
// `force` is false.
void X11WindowServer::install(const std::string& name, const PixelCursor& pixels, bool force) {
    const std::uint64_t key = pixels.contentKey();
    // operator[] creates an empty entry for a new name; an entry whose creation fails stays
    // without a cursor.
    auto& named = namedCursors_[name];
    if (!force && named.cursor && named.contentKey == key)
        return;
    const Cursor cursor = createCursor(pixels);
    // On failure the name keeps its previous cursor and key.
    if (cursor == None)
        return;
    XFixesSetCursorName(display_.handle(), cursor, name.c_str());
    // Every cursor on the server that carries this name is replaced, so windows already showing it
    // switch to the new image.
    XFixesChangeCursorByName(display_.handle(), cursor, name.c_str());
    // Assigning over the old handle frees the previous cursor through CursorDeleter.
    named.cursor = OwnedCursor(cursorHandle(cursor), CursorDeleter{&display_});
    named.contentKey = key;
}

// Returns the cursor held for `name`. When there is none, it builds one from the theme (bestFor),
// names it and keeps it, without replacing cursors by name.
unsigned long X11WindowServer::cursorNamed(const std::string& name) {
    auto& named = namedCursors_[name];
    if (named.cursor)
        return cursorID(named.cursor.get());
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return None;
    const Cursor cursor = createCursor(*pixels);
    if (cursor == None)
        return None;
    XFixesSetCursorName(display_.handle(), cursor, name.c_str());
    named.cursor = OwnedCursor(cursorHandle(cursor), CursorDeleter{&display_});
    // An empty key never equals a content key, so the next install() for this name always goes
    // ahead.
    named.contentKey.reset();
    return cursor;
}

cgs::Status X11WindowServer::registerFrames(const std::string& identifier, cgs::CursorFrames frames,
                                            std::int32_t& seed) {
    if (frames.images.empty())
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    // An identifier without X names is shown only when showIdentifier() has already made a cursor
    // under its own name.
    const bool isShown = names.empty() && namedCursors_.count(identifier) > 0;
    // Converted only where it shows: most identifiers without X names are only kept.
    std::shared_ptr<const PixelCursor> pixels;
    // When names is non-empty, pixels is set below, so the dereferences in the loops are only
    // reached with a converted cursor.
    if (!names.empty() || isShown) {
        pixels = pixelsOf(frames);
        if (!pixels)
            return kVDErrorIllegalArgument;
    }
    // Stored even when nothing is converted, so framesFor() and a later showIdentifier() find the
    // frames.
    registrations_[identifier] = std::move(frames);
    for (const auto& name : names) {
        // The last identifier registered for a name owns it; reinstallRegistrations() and
        // removeRegisteredCursor() go by this map.
        nameOwners_[name] = identifier;
        install(name, *pixels, false);
    }
    // An identifier without X names shows under its own name once it was made current.
    if (isShown) {
        nameOwners_[identifier] = identifier;
        install(identifier, *pixels, false);
    }
    // The seed is the serial last read, not a fresh query, so it can lag behind what the server
    // now shows.
    seed = lastSerial_;
    return sent();
}

// Theme pixels are turned back into frames in points, using the theme's pixels per point.
std::optional<cgs::CursorFrames> X11WindowServer::themeFramesForName(const std::string& name) {
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return std::nullopt;
    return x11cursors::framesFromPixels(*pixels, theme_.pixelsPerPoint());
}

// A registration comes first. Otherwise the theme image for the identifier's first X name is used;
// an unregistered identifier without X names gives nothing.
std::optional<cgs::CursorFrames> X11WindowServer::framesFor(const std::string& identifier) {
    if (const auto it = registrations_.find(identifier); it != registrations_.end())
        return it->second;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    if (names.empty())
        return std::nullopt;
    return themeFramesForName(names.front());
}

cgs::Status X11WindowServer::showName(const std::string& name) {
    const Cursor cursor = cursorNamed(name);
    if (cursor == None)
        return kVDErrorNotFound;
    // Set on the root window only; other windows follow it only where they inherit the root's
    // cursor.
    XDefineCursor(display_.handle(), display_.rootWindow(), cursor);
    return sent();
}

// An identifier with X names shows whatever is installed under its first name, whether that is a
// registration or the theme. Otherwise its registered frames are installed under the identifier
// itself, and from then on registerFrames() treats it as shown.
cgs::Status X11WindowServer::showIdentifier(const std::string& identifier) {
    const auto& names = x11cursors::namesForIdentifier(identifier);
    if (!names.empty())
        return showName(names.front());
    const auto registration = registrations_.find(identifier);
    if (registration == registrations_.end())
        return kVDErrorNotFound;
    const auto pixels = pixelsOf(registration->second);
    if (!pixels)
        return kVDErrorNotFound;
    nameOwners_[identifier] = identifier;
    install(identifier, *pixels, false);
    return showName(identifier);
}

// Flushes queued requests and reports a lost connection as an error; other request failures are
// not seen here.
cgs::Status X11WindowServer::sent() {
    display_.flush();
    return isLost() ? kVDErrorNoWindowServer : 0;
}

// Reads a fresh serial, unlike registerFrames(), which reuses the last one.
cgs::Status X11WindowServer::withSerial(std::int32_t& seed) {
    const auto serial = readSerial();
    if (!serial)
        return kVDErrorNoWindowServer;
    seed = *serial;
    return 0;
}

// Reinstalls every owned name at the current scale. Each owner is converted at most once, and
// owners whose registration is gone are skipped.
void X11WindowServer::reinstallRegistrations() {
    std::map<std::string, std::shared_ptr<const PixelCursor>> made; // by owner
    for (const auto& [name, owner] : nameOwners_) {
        const auto registration = registrations_.find(owner);
        if (registration == registrations_.end())
            continue;
        auto it = made.find(owner);
        if (it == made.end())
            it = made.emplace(owner, pixelsOf(registration->second)).first;
        // A failed conversion is cached as null too, so it is not retried for the owner's other
        // names.
        if (it->second)
            install(name, *it->second, false);
    }
}

// Fetches the whole current cursor image only to learn its serial, and keeps that serial in
// lastSerial_.
std::optional<std::int32_t> X11WindowServer::readSerial() {
    if (!isUsable_ || isLost())
        return std::nullopt;
    const OwnedCursorImage image(XFixesGetCursorImage(display_.handle()));
    if (!image)
        return std::nullopt;
    lastSerial_ = static_cast<std::int32_t>(image->cursor_serial);
    return lastSerial_;
}

// Fills the caller's copy field by field from `frames`.
void X11WindowServer::deliverCopy(const cgs::CursorFrames& frames, cgs::CursorCopy& copy) {
    copy.size = frames.size;
    copy.hotSpot = frames.hotSpot;
    copy.frameCount = frames.frameCount;
    copy.frameDuration = frames.frameDuration;
    copy.images = frames.images;
}

// --- The entry points ------------------------------------------------------------------------

cgs::ConnectionID X11WindowServer::mainConnectionID() {
    // 0 tells the caller there is no usable window server.
    return isUsable_ && !isLost() ? connection_ : 0;
}

cgs::Status X11WindowServer::registerCursorWithImages(cgs::ConnectionID connection, const std::string& name,
                                                      bool, bool, const cgs::CursorFrames& frames,
                                                      std::int32_t& seed) {
    if (const auto error = ready(connection))
        return error;
    // The frame count must lie between 1 and the number of images given.
    if (name.empty() || frames.images.empty() || frames.frameCount < 1 ||
        frames.frameCount > frames.images.size())
        return kVDErrorIllegalArgument;
    return registerFrames(name, frames, seed);
}

cgs::Status X11WindowServer::registerCursorWithImage(cgs::ConnectionID connection, const std::string& name,
                                                     bool, bool, const Image& image, Size size, Point hotSpot,
                                                     std::int32_t& seed) {
    if (const auto error = ready(connection))
        return error;
    if (name.empty())
        return kVDErrorIllegalArgument;
    // The same first frame registered again keeps the frames already there (an animated
    // cursor stays animated).
    if (const auto it = registrations_.find(name); it != registrations_.end()) {
        const auto& kept = it->second;
        // Pixels are compared here (samePixels), unlike the identity test in pixelsOf(), because a
        // caller hands in a fresh image each time.
        if (kept.size == size && kept.hotSpot == hotSpot && !kept.images.empty() &&
            kept.images.front().samePixels(image)) {
            // Nothing is sent, so the seed is the serial read last.
            seed = lastSerial_;
            return 0;
        }
    }
    // One frame, frame count 1, duration 0: a still cursor.
    return registerFrames(name, cgs::CursorFrames{size, hotSpot, 1, 0, {image}}, seed);
}

cgs::Status X11WindowServer::copyRegisteredCursorImages(cgs::ConnectionID connection, const std::string& name,
                                                        cgs::CursorCopy& copy) {
    if (const auto error = ready(connection))
        return error;
    // A registration, or failing that the theme's image for the identifier.
    const auto frames = framesFor(name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status X11WindowServer::setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                 std::int32_t& seed) {
    if (const auto error = ready(connection))
        return error;
    if (const auto error = showIdentifier(name))
        return error;
    // The seed is read only after the cursor was shown, so it reflects the new cursor.
    return withSerial(seed);
}

std::optional<Image> X11WindowServer::createRegisteredCursorImage(cgs::ConnectionID connection,
                                                                  const std::string& name, Point& hotSpot) {
    if (ready(connection) != 0)
        return std::nullopt;
    const auto frames = framesFor(name);
    if (!frames || frames->images.empty())
        return std::nullopt;
    hotSpot = frames->hotSpot;
    // Only the first frame is returned, even for an animated cursor.
    return frames->images.front();
}

std::optional<std::string> X11WindowServer::cursorNameForSystemCursor(std::int32_t cursorID) {
    // No connection check: this only looks up the x11cursors table.
    return x11cursors::systemCursorIdentifier(cursorID);
}

void X11WindowServer::setDockCursorOverride(cgs::ConnectionID connection, bool enabled) {
    // No status is returned; on a failed check the flag is left as it was.
    if (ready(connection) == 0)
        dockCursorOverride_ = enabled;
}

cgs::Status X11WindowServer::setSystemDefinedCursor(cgs::ConnectionID connection, std::int32_t cursorID) {
    if (const auto error = ready(connection))
        return error;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    if (!identifier)
        return kVDErrorIllegalArgument;
    return showIdentifier(*identifier);
}

void X11WindowServer::setSystemDefinedCursorWithSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                                     std::int32_t& seed) {
    // On failure the seed is left untouched.
    if (setSystemDefinedCursor(connection, cursorID) == 0)
        withSerial(seed);
}

cgs::Status X11WindowServer::showCursor(cgs::ConnectionID connection) {
    if (const auto error = ready(connection))
        return error;
    XFixesShowCursor(display_.handle(), display_.rootWindow());
    return sent();
}

cgs::Status X11WindowServer::hideCursor(cgs::ConnectionID connection) {
    if (const auto error = ready(connection))
        return error;
    XFixesHideCursor(display_.handle(), display_.rootWindow());
    return sent();
}

cgs::Status X11WindowServer::cursorScale(cgs::ConnectionID connection, float& scale) {
    // check(), not ready(): reading the scale must not install a pending change.
    if (const auto error = check(connection))
        return error;
    // Reports the requested scale, which may not be installed yet.
    scale = scale_;
    return 0;
}

cgs::Status X11WindowServer::setCursorScale(cgs::ConnectionID connection, float scale) {
    if (const auto error = check(connection))
        return error;
    // Written as a negation so NaN, for which both comparisons are false, is refused too.
    if (!(scale >= kMinScale && scale <= kMaxScale))
        return kVDErrorIllegalArgument;
    // Installed at the next call that is not about the scale: a change away and straight
    // back (a redraw nudge) then costs nothing and shows nothing in between.
    scale_ = scale;
    return 0;
}

cgs::Status X11WindowServer::unregisterAllCursors(cgs::ConnectionID connection) {
    if (const auto error = ready(connection))
        return error;
    // Ownership goes together with the frames, so no name points to a removed identifier.
    registrations_.clear();
    nameOwners_.clear();
    for (const auto& name : x11cursors::allNames())
        if (const auto pixels = theme_.bestFor(name))
            install(name, *pixels, true);
    // Cursors named after identifiers without X names are ours alone: drop them.
    for (auto it = namedCursors_.begin(); it != namedCursors_.end();)
        it = x11cursors::groupOfName(it->first).empty() ? namedCursors_.erase(it) : std::next(it);
    return sent();
}

cgs::Status X11WindowServer::coreCursorName(cgs::ConnectionID connection, std::int32_t cursorID,
                                            const std::string*& name) {
    if (const auto error = ready(connection))
        return error;
    // Range check before the table lookup; `name` then points into the table's own entry.
    if (cursorID < 0 || cursorID > x11cursors::kMaxCoreCursorID)
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForCoreCursor(cursorID);
    if (names.empty())
        return kVDErrorNotFound;
    name = &names.front();
    return 0;
}

cgs::Status X11WindowServer::setCoreCursor(cgs::ConnectionID connection, std::int32_t cursorID) {
    const std::string* name = nullptr;
    if (const auto error = coreCursorName(connection, cursorID, name))
        return error;
    // Shows the core cursor's first X name; no seed is read.
    return showName(*name);
}

cgs::Status X11WindowServer::setCoreCursorAndReturnSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                                        std::int32_t& seed) {
    if (const auto error = setCoreCursor(connection, cursorID))
        return error;
    return withSerial(seed);
}

cgs::Status X11WindowServer::copyCoreCursorImages(cgs::ConnectionID connection, std::int32_t cursorID,
                                                  cgs::CursorCopy& copy) {
    const std::string* name = nullptr;
    if (const auto error = coreCursorName(connection, cursorID, name))
        return error;
    // Always the theme's image, even when a registration owns that name.
    const auto frames = themeFramesForName(*name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

// Removes the registration; each X name it owned gets the theme's image back and loses its owner.
// A name the theme has nothing for keeps its last cursor on the server.
cgs::Status X11WindowServer::removeRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                    bool) {
    if (const auto error = ready(connection))
        return error;
    if (registrations_.erase(name) == 0)
        return kVDErrorNotFound;
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();) {
        if (it->second != name) {
            ++it;
            continue;
        }
        if (const auto pixels = theme_.bestFor(it->first))
            install(it->first, *pixels, false);
        it = nameOwners_.erase(it);
    }
    return sent();
}

cgs::Status X11WindowServer::globalCursorDataSize(cgs::ConnectionID connection, std::int32_t& byteCount) {
    // Builds the whole copy only to measure it.
    cgs::GlobalCursorData data;
    if (const auto error = globalCursorData(connection, data))
        return error;
    byteCount = static_cast<std::int32_t>(data.bytes.size());
    return 0;
}

cgs::Status X11WindowServer::globalCursorData(cgs::ConnectionID connection, cgs::GlobalCursorData& data) {
    if (const auto error = ready(connection))
        return error;
    const OwnedCursorImage image(XFixesGetCursorImage(display_.handle()));
    if (!image || image->width == 0 || image->height == 0)
        return kVDErrorFailure;
    lastSerial_ = static_cast<std::int32_t>(image->cursor_serial);
    // Widened to size_t before multiplying, so large dimensions cannot overflow a narrower type.
    const std::size_t count = std::size_t{image->width} * image->height;
    data.bytes.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        // XFixes gives ARGB in each pixel's low 32 bits. The bytes come out in RGBA order:
        // 0x80FF0000 becomes FF 00 00 80.
        const auto v = static_cast<std::uint32_t>(image->pixels[i]);
        data.bytes[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        data.bytes[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        data.bytes[i * 4 + 2] = static_cast<std::uint8_t>(v);
        data.bytes[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    const double ppp = theme_.pixelsPerPoint();
    // Pixels divided by pixels per point give points: a 48-pixel side at ratio 2 is 24 points.
    data.size = {image->width / ppp, image->height / ppp};
    data.hotSpot = {image->xhot / ppp, image->yhot / ppp};
    data.depth = 32;
    data.components = 4;
    data.bitsPerComponent = 8;
    data.reserved = 0;
    return 0;
}

// 0 when the serial cannot be read. There is no connection check, but a pending scale is still
// applied first.
std::int32_t X11WindowServer::currentCursorSeed() {
    if (isUsable_ && !isLost())
        applyPendingScale();
    return readSerial().value_or(0);
}

} // namespace vd
