#include "platform/x11/x11_window_server.h"

#include "platform/x11/x11_cursor_names.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

// Xlib's Status macro would rename the backend's result type.
#undef Status

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

namespace vd {

namespace {

using x11cursors::PixelCursor;

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 16.0f;
// Conversions remembered (their pixels only until the server holds them): the distinct cursors
// of a few decorated sets, about 60 each.
constexpr std::size_t kRecentPixelsKept = 256;
constexpr double kReinstallInterval = 1.0; // seconds, per name
constexpr std::size_t kOurSerialsKept = 256;
const std::string kArrowName = "left_ptr";
// The sizes at which clients show names, other than the desktop's (for the keeper and later runs).
constexpr const char* kClientSizesProperty = "_VAVEDOZAVEDAVI_CLIENT_CURSOR_SIZES";

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// What the screen shows of a cursor: its size, hot spot and (first) frame.
template <typename Pixel>
std::uint64_t screenKey(int width, int height, int xHot, int yHot, const Pixel* pixels) {
    std::uint64_t hash = kFnvOffset;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= kFnvPrime;
    };
    mix(static_cast<std::uint64_t>(width));
    mix(static_cast<std::uint64_t>(height));
    mix(static_cast<std::uint64_t>(xHot));
    mix(static_cast<std::uint64_t>(yHot));
    const std::size_t count =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    for (std::size_t i = 0; i < count; ++i)
        mix(static_cast<std::uint32_t>(pixels[i]));
    return hash;
}

std::uint64_t screenKeyOf(const PixelCursor& pixels) {
    if (pixels.frames.empty())
        return 0;
    return screenKey(pixels.width, pixels.height, pixels.xHot, pixels.yHot, pixels.frames.front().data());
}

struct CursorImageDeleter {
    void operator()(XFixesCursorImage* image) const { XFree(image); }
};
using OwnedCursorImage = std::unique_ptr<XFixesCursorImage, CursorImageDeleter>;

Cursor cursorID(void* handle) {
    return static_cast<Cursor>(reinterpret_cast<std::uintptr_t>(handle));
}
void* cursorHandle(Cursor cursor) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cursor));
}

bool hasXFixesNames(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XFixesQueryExtension(display, &eventBase, &errorBase) &&
           XFixesQueryVersion(display, &major, &minor) && major >= 2;
}

// The root window's property `atom` when it has one of `type` (at most `length` 32-bit units of
// it): its bytes when it is made of bytes, else nothing but that it is there.
std::optional<std::string> rootProperty(Display* display, Window root, Atom atom, Atom type, long length) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> bytes;
    if (XGetWindowProperty(display, root, atom, 0, length, False, type, &actual, &format, &count, &remaining,
                           &data) == Success &&
        actual == type)
        bytes = format == 8 && data ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
    if (data)
        XFree(data);
    return bytes;
}

} // namespace

void X11WindowServer::CursorDeleter::operator()(void* cursor) const {
    if (cursor && !display->isLost())
        XFreeCursor(display->handle(), cursorID(cursor));
}

X11WindowServer::X11WindowServer(X11Display& display, Host host)
    : display_(display), host_(std::move(host)),
      theme_(display.handle(),
             x11cursors::readDesktopCursorSettings(display.handle(),
                                                   [this](const std::string& line) { sayOnce(line, line); }),
             [this](const std::string& line) { sayOnce(line, line); }),
      serverCursors_(display) {
    isUsable_ = !display_.isLost() && hasXFixesNames(display_.handle());
    // An identifier from this client's resource range: never 0, distinct between clients.
    connection_ = static_cast<cgs::ConnectionID>(XAllocID(display_.handle()) & 0x7fffffff);
    if (isUsable_) {
        readSerial();
        readClientSizes();
        changeMarkAtom_ = XInternAtom(display_.handle(), "_VAVEDOZAVEDAVI_CURSORS_CHANGED", False);
        isChangeMarked_ =
            rootProperty(display_.handle(), display_.rootWindow(), changeMarkAtom_, XA_CARDINAL, 1)
                .has_value();
        mayShowEarlierChanges_ = isChangeMarked_;
        detectRootCursor();
        selectRootEvents();
        // The cursor made current last reaches the root window at the end of the turn.
        handlerTokens_.push_back(display_.addRoundEndHandler([this] { commitRoot(); }));
        layoutRecords_ = std::make_unique<x11cursors::X11LayoutRecords>(
            display_, [this](const x11cursors::X11LayoutRecords::Record& record) { switchAhead(record); });
    }
    previousBackend_ = cgs::installWindowServerBackend(this);
    isConstructed_ = true;
}

X11WindowServer::~X11WindowServer() {
    if (cgs::installedWindowServerBackend() == this)
        cgs::installWindowServerBackend(previousBackend_);
    for (const auto token : handlerTokens_)
        display_.removeHandler(token);
    if (isUsable_ && !isLost()) {
        applyPendingScale();
        commitRoot();
    }
    if (heldCursorWindow_ != 0 && !isLost())
        XDestroyWindow(display_.handle(), heldCursorWindow_);
    namedCursors_.clear();
    display_.flush();
}

// --- Helpers -----------------------------------------------------------------------------------

cgs::Status X11WindowServer::check(cgs::ConnectionID connection) const {
    if (!isUsable_ || isLost())
        return kVDErrorNoWindowServer;
    return connection == connection_ ? 0 : kVDErrorInvalidConnection;
}

void X11WindowServer::leaveCursorsInServer() {
    for (auto& [name, named] : namedCursors_)
        static_cast<void>(named.cursor.release());
}

void X11WindowServer::clearChangeMark() {
    if (changeMarkAtom_ == None || isLost())
        return;
    XDeleteProperty(display_.handle(), display_.rootWindow(), changeMarkAtom_);
    isChangeMarked_ = false;
}

void X11WindowServer::touchShown() {
    isShownStale_ = true;
    if (!isChangeMarked_ && changeMarkAtom_ != None) {
        isChangeMarked_ = true;
        const long marked = 1;
        XChangeProperty(display_.handle(), display_.rootWindow(), changeMarkAtom_, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&marked), 1);
    }
    if (beforeFirstChange_)
        std::exchange(beforeFirstChange_, {})();
}

cgs::Status X11WindowServer::ready(cgs::ConnectionID connection, bool keepsRootHeld) {
    const auto error = check(connection);
    if (error == 0) {
        applyPendingScale();
        if (!keepsRootHeld)
            commitRoot();
    }
    return error;
}

cgs::Status X11WindowServer::changing(cgs::ConnectionID connection, bool keepsRootHeld) {
    beforeSwitchAhead_.reset();
    aheadOfApply_.clear();
    return ready(connection, keepsRootHeld);
}

void X11WindowServer::applyPendingScale() {
    if (installedScale_ == scale_)
        return;
    installedScale_ = scale_;
    reinstallRegistrations();
    display_.flush();
}

X11WindowServer::KeyedPixels X11WindowServer::keyed(std::shared_ptr<const PixelCursor> pixels) {
    if (!pixels)
        return {};
    const auto contentKey = pixels->contentKey();
    const auto firstKey = screenKeyOf(*pixels);
    const auto frameCount = pixels->frames.size();
    return {std::move(pixels), contentKey, firstKey, frameCount};
}

X11WindowServer::KeyedPixels X11WindowServer::pixelsOf(const cgs::CursorFrames& frames, double sizeFactor) {
    const float scale = static_cast<float>(scale_ * sizeFactor);
    // The same frames come again and again: under several identifiers (every arrow alias gets
    // the one canonical arrow) and at every switch back to a language: convert them once.
    const auto same = [&](const MadePixels& made) {
        if (made.scale != scale || made.frames.size != frames.size || made.frames.hotSpot != frames.hotSpot ||
            made.frames.frameCount != frames.frameCount ||
            made.frames.frameDuration != frames.frameDuration ||
            made.frames.images.size() != frames.images.size())
            return false;
        for (std::size_t i = 0; i < frames.images.size(); ++i)
            if (!made.frames.images[i].isSameObject(frames.images[i]))
                return false;
        return true;
    };
    const auto it = std::find_if(recentPixels_.begin(), recentPixels_.end(), same);
    if (it != recentPixels_.end()) {
        if (it != recentPixels_.begin())
            std::rotate(recentPixels_.begin(), it, std::next(it));
        auto& made = recentPixels_.front().pixels;
        // Pixels are kept only until the server holds them.
        if (serverCursors_.holds(made.contentKey))
            made.pixels.reset();
        if (made.pixels || serverCursors_.holds(made.contentKey))
            return made;
        recentPixels_.pop_front(); // the server let it go: converted again below
    }
    auto converted = x11cursors::pixelCursorFor(frames, theme_.pixelsPerPoint(), scale);
    if (!converted)
        return {};
    auto pixels = keyed(std::make_shared<const PixelCursor>(std::move(*converted)));
    recentPixels_.push_front({frames, scale, pixels});
    if (recentPixels_.size() > kRecentPixelsKept)
        recentPixels_.pop_back();
    return pixels;
}

const X11WindowServer::KeyedPixels& X11WindowServer::themePixels(const std::string& name) {
    if (const auto it = themePixels_.find(name); it != themePixels_.end())
        return it->second;
    // A name clients show at another size than the desktop's gets the theme's own at that size.
    if (const auto size = clientSizes_.find(name); size != clientSizes_.end()) {
        const auto& pictures = theme_.picturesBySize(name);
        if (const auto picture = pictures.find(size->second); picture != pictures.end())
            return themePixels_.emplace(name, keyed(picture->second)).first->second;
    }
    return themePixels_.emplace(name, keyed(theme_.exact(name))).first->second;
}

double X11WindowServer::sizeFactor(const std::string& name) const {
    const auto size = clientSizes_.find(name);
    const int desktop = theme_.settings().size;
    return size == clientSizes_.end() || desktop <= 0 ? 1.0 : static_cast<double>(size->second) / desktop;
}

void X11WindowServer::learnClientSize(const std::string& name, const ShownPicture& shown) {
    // The size the theme's file gives this very picture.
    std::optional<int> size;
    for (const auto& [nominal, pixels] : theme_.picturesBySize(name))
        if (pixels && screenKeyOf(*pixels) == shown.key) {
            size = nominal;
            break;
        }
    if (!size)
        return;
    const auto known = clientSizes_.find(name);
    const bool isDesktops = *size == theme_.settings().size;
    if (isDesktops ? known == clientSizes_.end() : known != clientSizes_.end() && known->second == *size)
        return;
    if (isDesktops)
        clientSizes_.erase(name);
    else
        clientSizes_[name] = *size;
    themePixels_.erase(name);
    recordClientSizes();
    if (!isDesktops)
        sayOnce("size:" + name + ":" + std::to_string(*size),
                "X11 cursors: a client shows \"" + name + "\" at size " + std::to_string(*size) +
                    " (the desktop's is " + std::to_string(theme_.settings().size) +
                    "); its cursor under that name is drawn at that size");
}

void X11WindowServer::readClientSizes() {
    clientSizesAtom_ = XInternAtom(display_.handle(), kClientSizesProperty, False);
    const auto text =
        rootProperty(display_.handle(), display_.rootWindow(), clientSizesAtom_, XA_STRING, 4096);
    if (!text)
        return;
    // "name size" lines; only names of the table and sizes a theme can have.
    std::istringstream lines(*text);
    std::string name;
    int size = 0;
    while (lines >> name >> size)
        if (!x11cursors::groupOfName(name).empty() && size > 0 && size <= x11cursors::kMaxCursorPixels)
            clientSizes_[name] = size;
}

void X11WindowServer::recordClientSizes() {
    if (clientSizesAtom_ == None)
        return;
    if (clientSizes_.empty()) {
        XDeleteProperty(display_.handle(), display_.rootWindow(), clientSizesAtom_);
        return;
    }
    std::string text;
    for (const auto& [name, size] : clientSizes_)
        text += name + ' ' + std::to_string(size) + '\n';
    XChangeProperty(display_.handle(), display_.rootWindow(), clientSizesAtom_, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

void X11WindowServer::install(const std::string& name, const KeyedPixels& pixels, bool force,
                              bool isDecoration) {
    const std::uint64_t key = pixels.contentKey;
    auto& named = namedCursors_[name];
    if (!force && named.cursor && named.contentKey == key) {
        named.isDecoration = isDecoration;
        noteInLayoutRecord(name, named);
        return;
    }
    // Made by the server from what it holds when this content was shown before.
    const Cursor cursor = serverCursors_.create(pixels.pixels.get(), key);
    if (cursor == None)
        return;
    touchShown();
    XFixesSetCursorName(display_.handle(), cursor, name.c_str());
    XFixesChangeCursorByName(display_.handle(), cursor, name.c_str());
    named.cursor = OwnedCursor(cursorHandle(cursor), CursorDeleter{&display_});
    named.content = serverCursors_.use(key);
    named.contentKey = key;
    named.isDecoration = isDecoration;
    named.firstFrameKey = pixels.screenKey;
    named.frameCount = pixels.frameCount;
    followRootName(name, cursor);
    scheduleHeldCursorCheck();
    noteInLayoutRecord(name, named);
}

void X11WindowServer::noteInLayoutRecord(const std::string& name, const NamedCursor& named) {
    if (!layoutRecords_ || !named.contentKey || isNotingSuspended_)
        return;
    // Recorded while another service decided, a record could hold another language's cursors.
    if (!isSwitchAheadAllowed()) {
        layoutRecords_->forget();
        return;
    }
    layoutRecords_->note(name,
                         {*named.contentKey, named.firstFrameKey, named.frameCount, named.isDecoration});
}

void X11WindowServer::switchAhead(const x11cursors::X11LayoutRecords::Record& record) {
    if (!isUsable_ || isLost() || !isSwitchAheadAllowed())
        return;
    // All or nothing: a record whose contents the server let go waits for the program's apply.
    for (const auto& [name, entry] : record)
        if (!serverCursors_.holds(entry.contentKey))
            return;
    const auto installFromRecord = [this](const std::string& name,
                                          const x11cursors::X11LayoutRecords::Entry& entry) {
        install(name, KeyedPixels{nullptr, entry.contentKey, entry.screenKey, entry.frameCount}, false,
                entry.isDecoration);
    };
    const bool isShownKnown = !isShownStale_ && shown_ && shown_->serial == lastSerial_;
    // What the record holds is what it notes: nothing to note (noting would read the socket,
    // and the program must decide from the same events as this switch).
    isNotingSuspended_ = true;
    const auto onScreen = record.find(atomName(shownNameAtom_));
    if (onScreen != record.end()) {
        installFromRecord(onScreen->first, onScreen->second);
        display_.flush();
    }
    // Until the program's apply, the cursor on screen is told as it was before (see the header);
    // what is shown now is read afresh afterwards.
    beforeSwitchAhead_.reset();
    if (isShownKnown) {
        beforeSwitchAhead_ = std::move(shown_);
        shown_.reset();
    }
    for (const auto& [name, entry] : record)
        if (onScreen == record.end() || name != onScreen->first)
            installFromRecord(name, entry);
    isNotingSuspended_ = false;
    display_.flush();
    // The program may decide from a later state than this event's (its read of the keyboard can
    // find newer events) that nothing changed since its last apply: then no call follows, and
    // the names go back to what its registrations say on the next turn of the main loop.
    aheadOfApply_.clear();
    for (const auto& [name, entry] : record)
        aheadOfApply_.push_back(name);
    if (host_.after)
        host_.after(0, [this, alive = std::weak_ptr<int>(liveness_)] {
            if (alive.expired())
                return;
            beforeSwitchAhead_.reset();
            if (!aheadOfApply_.empty() && !isLost())
                revertSwitchAhead();
        });
}

void X11WindowServer::revertSwitchAhead() {
    const auto names = std::exchange(aheadOfApply_, {});
    // The keyboard's state may be ahead of what this object last heard: nothing is noted.
    isNotingSuspended_ = true;
    for (const auto& name : names) {
        const auto owner = nameOwners_.find(name);
        const auto registration =
            owner == nameOwners_.end() ? registrations_.end() : registrations_.find(owner->second);
        if (registration == registrations_.end()) {
            installThemeOwn(name, false);
        } else if (const auto pixels = pixelsOf(registration->second, sizeFactor(name))) {
            install(name, pixels, false, true);
        }
    }
    isNotingSuspended_ = false;
    display_.flush();
}

void X11WindowServer::installThemeOwn(const std::string& name, bool force) {
    if (const auto& pixels = themePixels(name))
        install(name, pixels, force);
    else
        namedCursors_.erase(name);
}

bool X11WindowServer::mayDecorate(const std::string& name, const std::string& mainName,
                                  std::vector<std::string>& leftAlone) {
    if (x11cursors::isBusyName(name))
        return false;
    const auto known = sameShapes_.find(name + '\n' + mainName);
    const bool isSame =
        known != sameShapes_.end()
            ? known->second
            : sameShapes_.emplace(name + '\n' + mainName, isSameShape(name, mainName)).first->second;
    if (!isSame)
        leftAlone.push_back(name);
    return isSame;
}

bool X11WindowServer::isSameShape(const std::string& name, const std::string& mainName) {
    const auto& own = themePixels(name);
    if (!own)
        return false;
    // The theme that gives the name its picture (the desktop's, or one reached through
    // inheritance) says whether it is the main name's shape, at the size it gives it: a theme
    // that lacks the name and hands it on to another does not make it another shape.
    if (const auto source = theme_.sourceOf(name)) {
        const auto main = theme_.pictureIn(source->theme, mainName, source->size);
        return !main || screenKeyOf(*main) == own.screenKey;
    }
    const auto& main = themePixels(mainName);
    return !main || own.screenKey == main.screenKey;
}

std::string X11WindowServer::themeText() const {
    return "\"" + (theme_.settings().theme.empty() ? std::string("default") : theme_.settings().theme) +
           "\" at size " + std::to_string(theme_.settings().size);
}

bool X11WindowServer::isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames) {
    const auto it = themeCopies_.find(mainName);
    if (it == themeCopies_.end() || it->second.images.empty() || frames.images.empty())
        return false;
    const auto& own = it->second;
    return frames.images.front().isSameObject(own.images.front()) ||
           (frames.size == own.size && frames.hotSpot == own.hotSpot &&
            frames.images.front().samePixels(own.images.front()));
}

void X11WindowServer::sayOnce(const std::string& key, const std::string& line) {
    if (!saidOnce_.insert(key).second)
        return;
    if (!isConstructed_) {
        deferredNotices_.push_back(line);
        return;
    }
    if (host_.notice)
        host_.notice(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

double X11WindowServer::now() const {
    if (host_.now)
        return host_.now();
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

unsigned long X11WindowServer::cursorNamed(const std::string& name) {
    auto& named = namedCursors_[name];
    if (named.cursor)
        return cursorID(named.cursor.get());
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return None;
    const auto key = pixels->contentKey();
    const Cursor cursor = serverCursors_.create(pixels.get(), key);
    if (cursor == None)
        return None;
    XFixesSetCursorName(display_.handle(), cursor, name.c_str());
    named.cursor = OwnedCursor(cursorHandle(cursor), CursorDeleter{&display_});
    named.content = serverCursors_.use(key);
    named.contentKey.reset(); // made, not installed by name
    named.firstFrameKey = screenKeyOf(*pixels);
    return cursor;
}

cgs::Status X11WindowServer::registerFrames(const std::string& identifier, cgs::CursorFrames frames,
                                            std::int32_t& seed) {
    if (frames.images.empty())
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    // The theme's own frames, as a copy handed them out: each name gets its own back.
    if (!names.empty() && isThemeOwn(names.front(), frames)) {
        registrations_.erase(identifier);
        for (const auto& name : names) {
            nameOwners_.erase(name);
            installThemeOwn(name, false);
        }
        seed = lastSerial_;
        return sent();
    }
    const bool isShown = names.empty() && namedCursors_.count(identifier) > 0;
    // Converted only where it shows: most identifiers without X names are only kept.
    KeyedPixels pixels;
    if (!names.empty() || isShown) {
        pixels = pixelsOf(frames);
        if (!pixels)
            return kVDErrorIllegalArgument;
    }
    const auto& kept = registrations_[identifier] = std::move(frames);
    std::vector<std::string> leftAlone;
    for (const auto& name : names) {
        if (!mayDecorate(name, names.front(), leftAlone))
            continue;
        nameOwners_[name] = identifier;
        const double factor = sizeFactor(name);
        if (factor == 1.0) {
            install(name, pixels, false, true);
        } else if (const auto sized = pixelsOf(kept, factor)) {
            install(name, sized, false, true);
        }
    }
    if (!leftAlone.empty()) {
        std::string list;
        for (const auto& name : leftAlone)
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        sayOnce("left-alone:" + themeText() + ":" + names.front(),
                "X11 cursors: the theme " + themeText() + " has no cursor of the shape of \"" +
                    names.front() + "\" under " + list + "; left alone");
    }
    // An identifier without X names shows under its own name once it was made current.
    if (isShown) {
        nameOwners_[identifier] = identifier;
        install(identifier, pixels, false, true);
    }
    // The conversion is remembered first (pixelsOf); its pixels are no longer needed once sent.
    if (pixels && !recentPixels_.empty() && recentPixels_.front().pixels.contentKey == pixels.contentKey &&
        serverCursors_.holds(pixels.contentKey))
        recentPixels_.front().pixels.pixels.reset();
    seed = lastSerial_;
    return sent();
}

std::optional<cgs::CursorFrames> X11WindowServer::themeFramesForName(const std::string& name) {
    // The same objects every time, so that they are known when registered back.
    if (const auto it = themeCopies_.find(name); it != themeCopies_.end())
        return it->second;
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return std::nullopt;
    return themeCopies_.emplace(name, x11cursors::framesFromPixels(*pixels, theme_.pixelsPerPoint()))
        .first->second;
}

std::optional<cgs::CursorFrames> X11WindowServer::framesFor(const std::string& identifier) {
    if (const auto it = registrations_.find(identifier); it != registrations_.end())
        return it->second;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    if (names.empty())
        return std::nullopt;
    return themeFramesForName(names.front());
}

cgs::Status X11WindowServer::showName(const std::string& name) {
    const auto named = namedCursors_.find(name);
    const bool isDecorated = named != namedCursors_.end() && named->second.isDecoration;
    // The undecorated arrow: the root window's own cursor.
    if (!isDecorated && x11cursors::groupOfName(name) == x11cursors::groupOfName(kArrowName)) {
        holdRoot(true, {});
        return sent();
    }
    if (cursorNamed(name) == None)
        return kVDErrorNotFound;
    holdRoot(false, name);
    return sent();
}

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
    install(identifier, pixels, false, true);
    return showName(identifier);
}

// --- The root window ----------------------------------------------------------------------------

void X11WindowServer::detectRootCursor() {
    Display* dpy = display_.handle();
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = 2;
    int minor = 2;
    if (XQueryExtension(dpy, "XInputExtension", &opcode, &eventBase, &errorBase) &&
        XIQueryVersion(dpy, &major, &minor) == Success && major >= 2) {
        int count = 0;
        if (XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllMasterDevices, &count)) {
            for (int i = 0; i < count && deviceCursorPointer_ == 0; ++i)
                if (devices[i].use == XIMasterPointer)
                    deviceCursorPointer_ = devices[i].deviceid;
            XIFreeDeviceInfo(devices);
        }
    }
    if (deviceCursorPointer_ == 0) {
        rootDevice_ = RootDevice::none;
    } else {
        // A device cursor given to the root window stays: a later run keeps giving it.
        rootDeviceAtom_ = XInternAtom(dpy, "_VAVEDOZAVEDAVI_ROOT_DEVICE_CURSOR", False);
        if (rootProperty(dpy, display_.rootWindow(), rootDeviceAtom_, XA_CARDINAL, 1)) {
            isRootDeviceGiven_ = true;
            rootDevice_ = RootDevice::held;
        }
    }
    // What an earlier run (also one that was killed) found, before it gave the root its cursor.
    rootRecordAtom_ = XInternAtom(dpy, "_VAVEDOZAVEDAVI_ROOT_CURSOR", False);
    if (const auto recorded = rootProperty(dpy, display_.rootWindow(), rootRecordAtom_, XA_STRING, 256)) {
        rootOriginal_ = recorded->empty() ? RootCursor::undefined : RootCursor::named;
        if (!recorded->empty())
            rootOriginalName_ = *recorded;
        isRootRecorded_ = true;
        return;
    }
    // Only over the root window does the screen show the root window's cursor.
    if (!isPointerOverRoot())
        return;
    const OwnedCursorImage image(XFixesGetCursorImage(dpy));
    if (!image)
        return;
    if (image->atom != None && image->name && image->name[0] != '\0') {
        rootOriginal_ = RootCursor::named;
        rootOriginalName_ = image->name;
    } else {
        rootOriginal_ = RootCursor::undefined;
    }
}

bool X11WindowServer::isOurPicture(std::uint64_t key, bool decorationsOnly) const {
    return std::any_of(namedCursors_.begin(), namedCursors_.end(), [key, decorationsOnly](const auto& entry) {
        return entry.second.cursor && entry.second.firstFrameKey == key &&
               (entry.second.isDecoration || !decorationsOnly);
    });
}

bool X11WindowServer::isPointerOverRoot() {
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    return XQueryPointer(display_.handle(), display_.rootWindow(), &root, &child, &rootX, &rootY, &x, &y,
                         &mask) &&
           child == None;
}

void X11WindowServer::recordRoot(bool isGiven) {
    if (isGiven == isRootRecorded_ || rootRecordAtom_ == None)
        return;
    isRootRecorded_ = isGiven;
    if (!isGiven) {
        XDeleteProperty(display_.handle(), display_.rootWindow(), rootRecordAtom_);
        return;
    }
    const std::string value = rootOriginal_ == RootCursor::undefined ? std::string() : rootOriginalName_;
    XChangeProperty(display_.handle(), display_.rootWindow(), rootRecordAtom_, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

void X11WindowServer::holdRoot(bool isRootRestore, const std::string& name) {
    heldRoot_ = HeldRoot{isRootRestore, name};
    // Without a main loop (no delayed work) there is no end of the turn to wait for.
    if (!host_.after)
        commitRoot();
}

void X11WindowServer::commitRoot() {
    const auto held = std::exchange(heldRoot_, std::nullopt);
    if (!held || isLost())
        return;
    if (held->isRestore) {
        restoreRoot();
        return;
    }
    // The cursor installed under the name now (it may have changed since it was made current).
    if (const Cursor cursor = cursorNamed(held->name); cursor != None)
        defineRoot(cursor, held->name);
}

void X11WindowServer::defineRoot(unsigned long cursor, const std::string& name) {
    recordRoot(true);
    // The cursor it was last given again: no change of ours (one by someone else meanwhile
    // comes as its own cursor notify event).
    if (cursor != rootShown_)
        touchShown();
    XDefineCursor(display_.handle(), display_.rootWindow(), cursor);
    if (rootDevice_ == RootDevice::unknown)
        detectRootDeviceCursor(name);
    if (rootDevice_ != RootDevice::none)
        giveRootDeviceCursor(cursor);
    rootShown_ = cursor;
    rootShownName_ = name;
}

void X11WindowServer::giveRootDeviceCursor(unsigned long cursor) {
    XIDefineCursor(display_.handle(), deviceCursorPointer_, display_.rootWindow(), cursor);
    if (isRootDeviceGiven_)
        return;
    // The root window's device cursor can be given another, never taken away (taken away, it
    // shows the server's own root cursor over the root window's): recorded for later runs.
    isRootDeviceGiven_ = true;
    const long given = 1;
    XChangeProperty(display_.handle(), display_.rootWindow(), rootDeviceAtom_, XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&given), 1);
}

void X11WindowServer::detectRootDeviceCursor(const std::string& name) {
    // Seen only while the pointer is over the root window, and only for a cursor whose picture
    // is known: it shows the root window's own cursor, just given, unless a device cursor holds it.
    const auto named = namedCursors_.find(name);
    if (named == namedCursors_.end() || named->second.firstFrameKey == 0 || !isPointerOverRoot())
        return;
    const auto* shown = readShown();
    if (!shown)
        return;
    rootDevice_ = shown->key == named->second.firstFrameKey ? RootDevice::none : RootDevice::held;
}

void X11WindowServer::restoreRoot() {
    // Never given a cursor by this object nor by an earlier run: it has what it had.
    if (rootShown_ == 0 && !isRootRecorded_)
        return;
    touchShown();
    recordRoot(false);
    if (rootOriginal_ == RootCursor::undefined) {
        XUndefineCursor(display_.handle(), display_.rootWindow());
        // The server's own root cursor, which is what the root window without one shows.
        if (isRootDeviceGiven_)
            XIUndefineCursor(display_.handle(), deviceCursorPointer_, display_.rootWindow());
        rootShown_ = 0;
        rootShownName_.clear();
        return;
    }
    const Cursor cursor = cursorNamed(rootOriginalName_);
    if (cursor == None)
        return;
    XDefineCursor(display_.handle(), display_.rootWindow(), cursor);
    if (isRootDeviceGiven_)
        XIDefineCursor(display_.handle(), deviceCursorPointer_, display_.rootWindow(), cursor);
    rootShown_ = cursor;
    rootShownName_ = rootOriginalName_;
}

void X11WindowServer::followRootName(const std::string& name, unsigned long cursor) {
    if (rootShown_ == 0 || name != rootShownName_ || cursor == rootShown_)
        return;
    // The change by name reached the root window's own cursor; a device cursor holds the
    // cursor itself and is given the new one.
    rootShown_ = cursor;
    if (isRootDeviceGiven_)
        XIDefineCursor(display_.handle(), deviceCursorPointer_, display_.rootWindow(), cursor);
}

// --- Clients' device cursors -------------------------------------------------------------------

void X11WindowServer::scheduleHeldCursorCheck() {
    if (isHeldCursorCheckPending_ || !host_.after)
        return;
    isHeldCursorCheckPending_ = true;
    host_.after(0, [this, alive = std::weak_ptr<int>(liveness_)] {
        if (alive.expired())
            return;
        isHeldCursorCheckPending_ = false;
        refreshHeldClientCursor();
    });
}

void X11WindowServer::refreshHeldClientCursor() {
    if (!isUsable_ || isLost())
        return;
    // A cursor that cannot be read is one a client that is gone made (the program, killed, when
    // the keeper runs): what holds it is given its own again too.
    if (const auto* shown = readShown()) {
        if (shown->nameAtom == None)
            return;
        const auto named = namedCursors_.find(atomName(shown->nameAtom));
        // Only a still cursor that this object installed and that the screen shows otherwise;
        // an animation shows one frame after another.
        if (named == namedCursors_.end() || !named->second.cursor || named->second.frameCount != 1 ||
            named->second.firstFrameKey == shown->key)
            return;
    }
    // A client that gives its window the cursor as a device cursor (GTK 3 does) holds the
    // cursor itself, which no change by name reaches; the client gives it again, by its id (now
    // the installed cursor), when the pointer enters the window. A window that covers the
    // screen for no time, taking no input and drawing nothing, makes the pointer leave and
    // enter.
    Display* dpy = display_.handle();
    if (heldCursorWindow_ == 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        heldCursorWindow_ = XCreateWindow(dpy, display_.rootWindow(), 0, 0, 32767, 32767, 0, 0, InputOnly,
                                          CopyFromParent, CWOverrideRedirect, &attributes);
    }
    touchShown();
    XMapRaised(dpy, heldCursorWindow_);
    XUnmapWindow(dpy, heldCursorWindow_);
    display_.flush();
}

// --- Cursors that appear later ---------------------------------------------------------------

void X11WindowServer::selectRootEvents() {
    Display* dpy = display_.handle();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(dpy, &eventBase, &errorBase))
        return;
    XFixesSelectCursorInput(dpy, display_.rootWindow(), XFixesDisplayCursorNotifyMask);
    cursorNotifyType_ = eventBase + XFixesCursorNotify;
    handlerTokens_.push_back(display_.addHandler(eventBase + XFixesCursorNotify, [this](XEvent& event) {
        const auto& notify = reinterpret_cast<const XFixesCursorNotifyEvent&>(event);
        onCursorShown(notify.cursor_serial, notify.cursor_name, notify.serial);
    }));
    // Keeps whatever else this connection already listens to on the root window.
    XWindowAttributes attributes{};
    const long knownMask =
        XGetWindowAttributes(dpy, display_.rootWindow(), &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(dpy, display_.rootWindow(), knownMask | PropertyChangeMask);
    resourceManagerAtom_ = XInternAtom(dpy, "RESOURCE_MANAGER", False);
    handlerTokens_.push_back(display_.addHandler(PropertyNotify, [this](XEvent& event) {
        if (event.xproperty.window == display_.rootWindow())
            onRootPropertyChanged(event.xproperty.atom);
    }));
    display_.flush();
}

std::string X11WindowServer::atomName(unsigned long atom) {
    if (atom == None)
        return {};
    if (const auto it = atomNames_.find(atom); it != atomNames_.end())
        return it->second;
    std::string name;
    if (char* text = XGetAtomName(display_.handle(), atom)) {
        name = text;
        XFree(text);
    }
    return atomNames_.emplace(atom, name).first->second;
}

void X11WindowServer::onCursorShown(unsigned long serial, unsigned long nameAtom,
                                    unsigned long requestSerial) {
    noteShownSerial(serial, requestSerial);
    shownNameAtom_ = nameAtom;
    if (!isUsable_ || isLost() || nameOwners_.empty() || ourSerials_.count(serial) > 0)
        return;
    const std::string name = atomName(nameAtom);
    if (name.empty())
        sayIfUnnamedArrow(serial);
    const auto named = namedCursors_.find(name);
    if (named == namedCursors_.end() || !named->second.isDecoration || !named->second.cursor)
        return;
    const auto* shown = readShown();
    // An event that is no longer current: the one for what is shown now follows.
    if (!shown || shown->serial != static_cast<std::int32_t>(serial) || ourSerials_.count(serial) > 0)
        return;
    // A cursor named as one we decorated shows something else: loaded afterwards from the
    // theme (at the size that client asked for), or installed by another client.
    learnClientSize(name, *shown);
    auto& cursor = named->second;
    const double at = now();
    if (at - cursor.lastReinstall < kReinstallInterval) {
        if (!cursor.hasReportedFight) {
            cursor.hasReportedFight = true;
            sayOnce("fight:" + name, "X11 cursors: another client keeps installing its own cursor under \"" +
                                         name + "\"; giving it the decoration again at most once a second");
        }
        // Once the second is over (a client that loaded it meanwhile must not keep it).
        if (!cursor.isReinstallPending && host_.after) {
            cursor.isReinstallPending = true;
            host_.after(cursor.lastReinstall + kReinstallInterval - at,
                        [this, alive = std::weak_ptr<int>(liveness_), name] {
                            if (alive.expired())
                                return;
                            const auto it = namedCursors_.find(name);
                            if (it == namedCursors_.end())
                                return;
                            it->second.isReinstallPending = false;
                            if (it->second.isDecoration && it->second.cursor && !isLost())
                                reinstallByName(name, it->second);
                        });
        }
        return;
    }
    reinstallByName(name, cursor);
}

void X11WindowServer::sayIfUnnamedArrow(unsigned long serial) {
    static const std::string key = "unnamed-arrow";
    if (saidOnce_.count(key) > 0)
        return;
    const auto arrow = theme_.exact(kArrowName);
    if (!arrow)
        return;
    const OwnedCursorImage image(XFixesGetCursorImage(display_.handle()));
    if (!image || image->cursor_serial != serial ||
        screenKey(image->width, image->height, image->xhot, image->yhot, image->pixels) !=
            screenKeyOf(*arrow))
        return;
    sayOnce(key, "X11 cursors: a client shows the theme's arrow as a cursor without a name (a window manager "
                 "that loads its cursors without naming them, as i3 does for its title bars and bar); a "
                 "cursor without a name cannot be changed by name, so there the arrow stays plain");
}

void X11WindowServer::reinstallByName(const std::string& name, NamedCursor& cursor) {
    cursor.lastReinstall = now();
    touchShown();
    // Another client's change by name also points our own cursor's id at its cursor: the
    // decoration is made afresh, not changed to by that id.
    const auto owner = nameOwners_.find(name);
    const auto registration =
        owner == nameOwners_.end() ? registrations_.end() : registrations_.find(owner->second);
    const auto pixels = registration == registrations_.end()
                            ? KeyedPixels{}
                            : pixelsOf(registration->second, sizeFactor(name));
    if (pixels)
        install(name, pixels, true, true);
    else
        XFixesChangeCursorByName(display_.handle(), cursorID(cursor.cursor.get()), name.c_str());
    display_.flush();
}

void X11WindowServer::onRootPropertyChanged(unsigned long atom) {
    if (atom == resourceManagerAtom_ && followDesktopCursorSettings() && host_.themeChanged)
        host_.themeChanged();
}

bool X11WindowServer::followDesktopCursorSettings() {
    if (!isUsable_ || isLost())
        return false;
    const auto settings = x11cursors::readDesktopCursorSettings(
        display_.handle(), [this](const std::string& line) { sayOnce(line, line); });
    if (!theme_.follow(settings))
        return false;
    themeCopies_.clear();
    themePixels_.clear();
    sameShapes_.clear();
    recentPixels_.clear();
    if (layoutRecords_)
        layoutRecords_->forget();
    // Clients load their cursors again at the desktop's new size.
    clientSizes_.clear();
    recordClientSizes();
    sayOnce("theme:" + themeText(), "X11 cursors: the desktop's cursor theme is now " + themeText());
    return true;
}

cgs::Status X11WindowServer::sent() {
    display_.flush();
    return isLost() ? kVDErrorNoWindowServer : 0;
}

cgs::Status X11WindowServer::withSerial(std::int32_t& seed) {
    const auto serial = readSerial();
    if (!serial)
        return kVDErrorNoWindowServer;
    seed = *serial;
    return 0;
}

void X11WindowServer::reinstallRegistrations() {
    std::map<std::string, KeyedPixels> made; // by owner
    for (const auto& [name, owner] : nameOwners_) {
        const auto registration = registrations_.find(owner);
        if (registration == registrations_.end())
            continue;
        if (const double factor = sizeFactor(name); factor != 1.0) {
            if (const auto sized = pixelsOf(registration->second, factor))
                install(name, sized, false, true);
            continue;
        }
        auto it = made.find(owner);
        if (it == made.end())
            it = made.emplace(owner, pixelsOf(registration->second)).first;
        if (it->second)
            install(name, it->second, false, true);
    }
}

std::optional<std::int32_t> X11WindowServer::readSerial() {
    if (!isUsable_ || isLost())
        return std::nullopt;
    commitRoot();
    if (beforeSwitchAhead_)
        return beforeSwitchAhead_->serial;
    if (isShownStale_) {
        if (!readShown())
            return std::nullopt;
    } else {
        catchUpWithEvents();
    }
    return lastSerial_;
}

const X11WindowServer::ShownPicture* X11WindowServer::readShown() {
    if (!isUsable_ || isLost())
        return nullptr;
    commitRoot();
    Display* dpy = display_.handle();
    const unsigned long request = NextRequest(dpy);
    const OwnedCursorImage image(XFixesGetCursorImage(dpy));
    if (!image)
        return nullptr;
    ShownPicture shown;
    shown.serial = static_cast<std::int32_t>(image->cursor_serial);
    shown.width = image->width;
    shown.height = image->height;
    shown.xHot = image->xhot;
    shown.yHot = image->yhot;
    shown.nameAtom = image->atom;
    shownNameAtom_ = image->atom;
    const std::size_t count = std::size_t{image->width} * image->height;
    shown.argb.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        shown.argb[i] = static_cast<std::uint32_t>(image->pixels[i]);
    shown.key = screenKey(shown.width, shown.height, shown.xHot, shown.yHot, shown.argb.data());
    shown_ = std::move(shown);
    lastSerial_ = shown_->serial;
    serialKnownAt_ = request;
    isShownStale_ = false;
    // One of our decorations: its cursor notify event needs no second look. Only a decoration
    // counts: the theme's own picture installed under another name (a theme may give several
    // names the arrow) is what a new client shows under a decorated name.
    if (isOurPicture(shown_->key, true)) {
        if (ourSerials_.size() >= kOurSerialsKept)
            ourSerials_.clear();
        ourSerials_.insert(image->cursor_serial);
    }
    return &*shown_;
}

void X11WindowServer::noteShownSerial(unsigned long cursorSerial, unsigned long requestSerial) {
    // Events come in order; one from before the last read says nothing new. Request numbers
    // wrap: compared as a distance.
    if (static_cast<long>(requestSerial - serialKnownAt_) < 0)
        return;
    lastSerial_ = static_cast<std::int32_t>(cursorSerial);
    serialKnownAt_ = requestSerial;
}

void X11WindowServer::catchUpWithEvents() {
    if (cursorNotifyType_ == 0)
        return;
    struct Scan {
        X11WindowServer* self;
        int type;
    } scan{this, cursorNotifyType_};
    // Looks at every queued event and takes none: they are handled as usual when dispatched.
    // Reads what has arrived without waiting.
    XEvent event;
    XCheckIfEvent(
        display_.handle(), &event,
        [](Display*, XEvent* queued, XPointer argument) -> Bool {
            const auto* scanning = reinterpret_cast<const Scan*>(argument);
            if (queued->type == scanning->type) {
                const auto& notify = reinterpret_cast<const XFixesCursorNotifyEvent&>(*queued);
                scanning->self->noteShownSerial(notify.cursor_serial, notify.serial);
            }
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
}

void X11WindowServer::deliverCopy(const cgs::CursorFrames& frames, cgs::CursorCopy& copy) {
    copy.size = frames.size;
    copy.hotSpot = frames.hotSpot;
    copy.frameCount = frames.frameCount;
    copy.frameDuration = frames.frameDuration;
    copy.images = frames.images;
}

// --- The entry points ------------------------------------------------------------------------

cgs::ConnectionID X11WindowServer::mainConnectionID() {
    for (const auto& line : std::exchange(deferredNotices_, {}))
        host_.notice ? host_.notice(line) : void(std::fprintf(stderr, "%s\n", line.c_str()));
    return isUsable_ && !isLost() ? connection_ : 0;
}

cgs::Status X11WindowServer::registerCursorWithImages(cgs::ConnectionID connection, const std::string& name,
                                                      bool, bool, const cgs::CursorFrames& frames,
                                                      std::int32_t& seed) {
    if (const auto error = changing(connection))
        return error;
    if (name.empty() || frames.images.empty() || frames.frameCount < 1 ||
        frames.frameCount > frames.images.size())
        return kVDErrorIllegalArgument;
    return registerFrames(name, frames, seed);
}

cgs::Status X11WindowServer::registerCursorWithImage(cgs::ConnectionID connection, const std::string& name,
                                                     bool, bool, const Image& image, Size size, Point hotSpot,
                                                     std::int32_t& seed) {
    if (const auto error = changing(connection))
        return error;
    if (name.empty())
        return kVDErrorIllegalArgument;
    // The same first frame registered again keeps the frames already there (an animated
    // cursor stays animated).
    if (const auto it = registrations_.find(name); it != registrations_.end()) {
        const auto& kept = it->second;
        if (kept.size == size && kept.hotSpot == hotSpot && !kept.images.empty() &&
            kept.images.front().samePixels(image)) {
            seed = lastSerial_;
            return 0;
        }
    }
    return registerFrames(name, cgs::CursorFrames{size, hotSpot, 1, 0, {image}}, seed);
}

cgs::Status X11WindowServer::copyRegisteredCursorImages(cgs::ConnectionID connection, const std::string& name,
                                                        cgs::CursorCopy& copy) {
    if (const auto error = ready(connection))
        return error;
    const auto frames = framesFor(name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status X11WindowServer::setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                 std::int32_t& seed) {
    if (const auto error = changing(connection, true))
        return error;
    if (const auto error = showIdentifier(name))
        return error;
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
    return frames->images.front();
}

std::optional<std::string> X11WindowServer::cursorNameForSystemCursor(std::int32_t cursorID) {
    return x11cursors::systemCursorIdentifier(cursorID);
}

void X11WindowServer::setDockCursorOverride(cgs::ConnectionID connection, bool enabled) {
    if (ready(connection) == 0)
        dockCursorOverride_ = enabled;
}

cgs::Status X11WindowServer::setSystemDefinedCursor(cgs::ConnectionID connection, std::int32_t cursorID) {
    if (const auto error = changing(connection, true))
        return error;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    if (!identifier)
        return kVDErrorIllegalArgument;
    return showIdentifier(*identifier);
}

void X11WindowServer::setSystemDefinedCursorWithSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                                     std::int32_t& seed) {
    if (setSystemDefinedCursor(connection, cursorID) == 0)
        withSerial(seed);
}

cgs::Status X11WindowServer::showCursor(cgs::ConnectionID connection) {
    if (const auto error = changing(connection))
        return error;
    touchShown();
    XFixesShowCursor(display_.handle(), display_.rootWindow());
    return sent();
}

cgs::Status X11WindowServer::hideCursor(cgs::ConnectionID connection) {
    if (const auto error = changing(connection))
        return error;
    touchShown();
    XFixesHideCursor(display_.handle(), display_.rootWindow());
    return sent();
}

cgs::Status X11WindowServer::cursorScale(cgs::ConnectionID connection, float& scale) {
    if (const auto error = check(connection))
        return error;
    scale = scale_;
    return 0;
}

cgs::Status X11WindowServer::setCursorScale(cgs::ConnectionID connection, float scale) {
    if (const auto error = check(connection))
        return error;
    if (!(scale >= kMinScale && scale <= kMaxScale))
        return kVDErrorIllegalArgument;
    // Installed at the next call that is not about the scale: a change away and straight
    // back (a redraw nudge) then costs nothing and shows nothing in between.
    scale_ = scale;
    return 0;
}

cgs::Status X11WindowServer::unregisterAllCursors(cgs::ConnectionID connection) {
    if (const auto error = changing(connection))
        return error;
    registrations_.clear();
    nameOwners_.clear();
    if (layoutRecords_)
        layoutRecords_->forget();
    // Every name the first time when an earlier run (also one that was killed) may have left
    // its cursors; otherwise, and afterwards, those that show something else than the theme's own.
    for (const auto& name : x11cursors::allNames())
        if (mayShowEarlierChanges_ || namedCursors_.count(name) > 0)
            installThemeOwn(name, false);
    mayShowEarlierChanges_ = false;
    // Cursors named after identifiers without X names are ours alone: drop them.
    for (auto it = namedCursors_.begin(); it != namedCursors_.end();)
        it = x11cursors::groupOfName(it->first).empty() ? namedCursors_.erase(it) : std::next(it);
    // The root window given a cursor by an earlier run (also one that was killed): a device
    // cursor holds that run's cursor itself, which no change by name reaches.
    if (isRootRecorded_ && rootShown_ == 0)
        restoreRoot();
    return sent();
}

cgs::Status X11WindowServer::coreCursorName(cgs::ConnectionID connection, std::int32_t cursorID,
                                            const std::string*& name) {
    if (const auto error = ready(connection, true))
        return error;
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
    const auto frames = themeFramesForName(*name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status X11WindowServer::removeRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                    bool) {
    if (const auto error = changing(connection))
        return error;
    if (registrations_.erase(name) == 0)
        return kVDErrorNotFound;
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();) {
        if (it->second != name) {
            ++it;
            continue;
        }
        installThemeOwn(it->first, false);
        it = nameOwners_.erase(it);
    }
    return sent();
}

cgs::Status X11WindowServer::globalCursorDataSize(cgs::ConnectionID connection, std::int32_t& byteCount) {
    cgs::GlobalCursorData data;
    if (const auto error = globalCursorData(connection, data))
        return error;
    byteCount = static_cast<std::int32_t>(data.bytes.size());
    return 0;
}

cgs::Status X11WindowServer::globalCursorData(cgs::ConnectionID connection, cgs::GlobalCursorData& data) {
    if (const auto error = ready(connection))
        return error;
    // The pixels last read while the screen shows what they were read from, else read now.
    const auto serial = readSerial();
    const ShownPicture* image = beforeSwitchAhead_                              ? &*beforeSwitchAhead_
                                : shown_ && serial && shown_->serial == *serial ? &*shown_
                                                                                : readShown();
    if (!image || image->width == 0 || image->height == 0)
        return kVDErrorFailure;
    const std::size_t count = std::size_t(image->width) * std::size_t(image->height);
    data.bytes.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = image->argb[i];
        data.bytes[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        data.bytes[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        data.bytes[i * 4 + 2] = static_cast<std::uint8_t>(v);
        data.bytes[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    const double ppp = theme_.pixelsPerPoint();
    data.size = {image->width / ppp, image->height / ppp};
    data.hotSpot = {image->xHot / ppp, image->yHot / ppp};
    data.depth = 32;
    data.components = 4;
    data.bitsPerComponent = 8;
    data.reserved = 0;
    return 0;
}

std::int32_t X11WindowServer::currentCursorSeed() {
    if (isUsable_ && !isLost())
        applyPendingScale();
    // A serial that cannot be read says nothing new: the last one read stands.
    return readSerial().value_or(lastSerial_);
}

} // namespace vd
