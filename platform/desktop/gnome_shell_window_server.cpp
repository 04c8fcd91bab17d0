#include "platform/desktop/gnome_shell_window_server.h"

#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_cursor_theme_files.h"
#include "platform/x11/x11_display.h"

#include <QByteArray>
#include <QTimer>
#include <QVariantMap>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMetaType>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vd {

namespace {

using x11cursors::PixelCursor;

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 16.0f;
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
        mixValue(text.size());
        mix(text.data(), text.size());
    }
};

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

QList<QVariant> pictureArguments(const companion::Picture& picture) {
    return {
        QVariant::fromValue(picture.width), QVariant::fromValue(picture.height),
        QVariant::fromValue(picture.hotX), QVariant::fromValue(picture.hotY),
        QByteArray(reinterpret_cast<const char*>(picture.pixels.data()), qsizetype(picture.pixels.size()))};
}

} // namespace

GnomeShellWindowServer::GnomeShellWindowServer(GnomeShellCompanion& companion, X11Display& display,
                                               x11cursors::DesktopCursorSettings settings, Host host)
    : companion_(companion), host_(std::move(host)), theme_(display.handle(), settings),
      shapes_(x11cursors::allNames(),
              companion::themeFileLoader(settings.theme, x11cursors::cursorThemeSearchPath())) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    companion_.addListener(this);
    previousBackend_ = cgs::installWindowServerBackend(this);
    if (companion_.isPresent())
        companionAppeared();
    later(kMissingGrace, [this] {
        if (!companion_.isPresent())
            sayMissing();
    });
}

GnomeShellWindowServer::~GnomeShellWindowServer() {
    if (cgs::installedWindowServerBackend() == this)
        cgs::installWindowServerBackend(previousBackend_);
    companion_.removeListener(this);
    // The real pointer back at once, whatever the engine's restore did; bounded, so that
    // termination never waits long on the shell.
    if (isAttached_)
        companion_.callAndWait(QStringLiteral("Detach"), {}, GnomeShellCompanion::kDetachTimeoutMs);
}

void GnomeShellWindowServer::later(double delay, std::function<void()> work) {
    QTimer::singleShot(int(delay * 1000), &companion_,
                       [alive = std::weak_ptr<int>(liveness_), work = std::move(work)] {
                           if (!alive.expired())
                               work();
                       });
}

// --- The companion ------------------------------------------------------------------------------

void GnomeShellWindowServer::sayOnce(const std::string& key, const std::string& line) {
    if (!saidOnce_.insert(key).second)
        return;
    if (host_.notice)
        host_.notice(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void GnomeShellWindowServer::sayMissing() {
    if (hasSaidMissing_)
        return;
    hasSaidMissing_ = true;
    const std::string command = std::string("gnome-extensions enable ") + companion::kExtensionUuid;
    const std::string line =
        "GNOME Shell companion: not running, so the pointer shows no badge on this GNOME Wayland session. "
        "Turn it on with: " +
        command +
        " (after the first install, log out and in again first); the "
        "program picks it up when it starts";
    sayOnce("missing", line);
    if (host_.tellUser)
        host_.tellUser("The pointer's badge needs the GNOME Shell companion",
                       "On GNOME's Wayland session only GNOME Shell itself can draw on the pointer. Turn "
                       "the companion on with:\n\n    " +
                           command +
                           "\n\nAfter the first install, log out and in again before that. The badge "
                           "appears as soon as the companion runs.");
}

void GnomeShellWindowServer::companionAppeared() {
    const std::uint64_t generation = ++attachGeneration_;
    companion_.call(QStringLiteral("Attach"), {}, [this, generation](const QDBusMessage& reply) {
        if (generation != attachGeneration_)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("u")) {
            sayOnce("attach:" + reply.errorName().toStdString(),
                    "GNOME Shell companion: Attach failed: " + reply.errorMessage().toStdString());
            return;
        }
        const uint version = reply.arguments().value(0).toUInt();
        if (version != companion::kProtocolVersion)
            sayOnce("version", "GNOME Shell companion: interface version " + std::to_string(version) +
                                   ", this program speaks " + std::to_string(companion::kProtocolVersion));
        isAttached_ = true;
        sprites_.clear();
        spriteOrder_.clear();
        sent_.clear();
        shownBadge_.clear();
        saidOnce_.erase("gone");
        if (host_.notice)
            host_.notice("GNOME Shell companion attached: the shell draws the pointer with the badge");
        sendSourceBadges();
        sync();
    });
}

void GnomeShellWindowServer::companionGone() {
    ++attachGeneration_;
    if (isAttached_)
        sayOnce("gone", "GNOME Shell companion gone: the pointer shows no badge until it is back");
    isAttached_ = false;
    sprites_.clear();
    spriteOrder_.clear();
    sent_.clear();
    shownBadge_.clear();
    later(kMissingGrace, [this] {
        if (!companion_.isPresent())
            sayMissing();
    });
}

void GnomeShellWindowServer::spriteSeen(const companion::Sprite& sprite) {
    if (!isAttached_ || sprites_.count(sprite.key) > 0)
        return;
    if (sprites_.size() >= kKeptSprites) {
        sprites_.erase(spriteOrder_.front());
        spriteOrder_.pop_front();
    }
    SeenSprite seen{sprite, shapes_.nameOf(sprite.picture, theme_.defaultSize())};
    auto& kept = sprites_.emplace(sprite.key, std::move(seen)).first->second;
    spriteOrder_.push_back(sprite.key);
    const std::string current = badgeKey();
    // A badge registered in this turn is sent with the sync that follows.
    if (const auto it = badges_.find(current); !current.empty() && it != badges_.end())
        sendDecoration(kept, current, it->second);
    for (const auto& [source, key] : sourceBadges_)
        if (key != current)
            if (const auto it = badges_.find(key); it != badges_.end())
                sendDecoration(kept, key, it->second);
}

// --- Badges --------------------------------------------------------------------------------------

std::string GnomeShellWindowServer::badgeKey() const {
    // Only what can show: registrations under identifiers of X names (others are kept for
    // copies and change nothing drawn).
    std::set<std::string> shown;
    for (const auto& [name, identifier] : nameOwners_)
        shown.insert(identifier);
    if (shown.empty())
        return {};
    Fnv fnv;
    for (const auto& identifier : shown) {
        fnv.mixText(identifier);
        fnv.mixValue(registrationKeys_.at(identifier));
    }
    char text[20];
    std::snprintf(text, sizeof text, "b%016llx", static_cast<unsigned long long>(fnv.hash));
    return text;
}

void GnomeShellWindowServer::changed() {
    ++seed_;
    scheduleSync();
}

void GnomeShellWindowServer::scheduleSync() {
    if (isSyncPending_)
        return;
    isSyncPending_ = true;
    later(0, [this] {
        isSyncPending_ = false;
        sync();
    });
}

void GnomeShellWindowServer::sync() {
    const std::string key = badgeKey();
    if (!key.empty()) {
        badges_[key] = Badge{registrations_, nameOwners_};
        badgeOrder_.erase(std::remove(badgeOrder_.begin(), badgeOrder_.end(), key), badgeOrder_.end());
        badgeOrder_.push_front(key);
        while (badgeOrder_.size() > kKeptBadges + 1) {
            const std::string oldest = badgeOrder_.back();
            badgeOrder_.pop_back();
            badges_.erase(oldest);
            for (auto it = sourceBadges_.begin(); it != sourceBadges_.end();)
                it = it->second == oldest ? sourceBadges_.erase(it) : std::next(it);
        }
    }
    // Which source shows which badge, learned from what the engine registers while each source
    // is current (a sync follows the engine's calls, so the source is the one it applied for). A
    // source that now shows another badge than before (the style changed) makes the others' stale.
    bool sourcesChanged = false;
    const std::string& source = companion_.currentSourceId();
    if (key.empty()) {
        sourcesChanged = !sourceBadges_.empty();
        sourceBadges_.clear();
    } else if (!source.empty()) {
        const auto it = sourceBadges_.find(source);
        if (it == sourceBadges_.end() || it->second != key) {
            if (it != sourceBadges_.end())
                sourceBadges_.clear();
            sourceBadges_[source] = key;
            sourcesChanged = true;
        }
    }
    if (!isAttached_)
        return;
    if (!key.empty())
        for (const auto& keyOfSprite : spriteOrder_)
            sendDecoration(sprites_.at(keyOfSprite), key, badges_[key]);
    if (key != shownBadge_) {
        shownBadge_ = key;
        companion_.call(QStringLiteral("ShowBadge"), {QString::fromStdString(key)});
    }
    if (sourcesChanged)
        sendSourceBadges();
}

void GnomeShellWindowServer::sendSourceBadges() {
    if (!isAttached_)
        return;
    QMap<QString, QString> map;
    for (const auto& [source, key] : sourceBadges_) {
        if (map.size() >= int(companion::kMaxSourceBadges))
            break;
        const auto badge = badges_.find(key);
        if (badge == badges_.end())
            continue;
        for (const auto& keyOfSprite : spriteOrder_)
            sendDecoration(sprites_.at(keyOfSprite), key, badge->second);
        map.insert(QString::fromStdString(source), QString::fromStdString(key));
    }
    companion_.call(QStringLiteral("SetSourceBadges"), {QVariant::fromValue(map)});
}

void GnomeShellWindowServer::sendDecoration(const SeenSprite& sprite, const std::string& key,
                                            const Badge& badge) {
    if (!sent_.insert({sprite.sprite.key, key}).second)
        return;
    const companion::Picture picture = decoration(sprite, badge);
    QList<QVariant> arguments{QString::fromStdString(sprite.sprite.key), QString::fromStdString(key)};
    arguments.append(pictureArguments(picture));
    companion_.call(QStringLiteral("SetDecoration"), arguments);
}

companion::Picture GnomeShellWindowServer::decoration(const SeenSprite& sprite, const Badge& badge) {
    if (!sprite.name || x11cursors::isBusyName(*sprite.name))
        return {};
    const std::string& name = *sprite.name;
    const auto& group = x11cursors::groupOfName(name);
    if (group.empty())
        return {};
    const std::string& mainName = group.front();
    // A name the theme shows in another shape than its group's main name keeps its own (as on X11).
    const auto own = theme_.exact(name);
    const auto main = theme_.exact(mainName);
    if (!own || !main)
        return {};
    if (name != mainName && (own->width != main->width || own->height != main->height ||
                             own->xHot != main->xHot || own->yHot != main->yHot || own->frames.empty() ||
                             main->frames.empty() || own->frames[0] != main->frames[0]))
        return {};
    const auto owner = badge.nameOwners.find(name);
    if (owner == badge.nameOwners.end())
        return {};
    const auto registration = badge.registrations.find(owner->second);
    if (registration == badge.registrations.end() || main->width <= 0)
        return {};
    // The decorated frames at the sprite's size: points to pixels as the sprite shows the theme's.
    const double pixelsPerPoint = theme_.pixelsPerPoint() * double(sprite.sprite.picture.width) / main->width;
    const auto pixels = x11cursors::pixelCursorFor(registration->second, pixelsPerPoint, 1.0);
    if (!pixels || pixels->frames.empty())
        return {};
    companion::Picture picture;
    picture.width = std::uint32_t(pixels->width);
    picture.height = std::uint32_t(pixels->height);
    picture.hotX = pixels->xHot;
    picture.hotY = pixels->yHot;
    picture.pixels.resize(std::size_t(pixels->width) * std::size_t(pixels->height) * 4);
    const auto& frame = pixels->frames.front();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::uint32_t value = frame[i];
        picture.pixels[i * 4 + 0] = std::uint8_t(value);
        picture.pixels[i * 4 + 1] = std::uint8_t(value >> 8);
        picture.pixels[i * 4 + 2] = std::uint8_t(value >> 16);
        picture.pixels[i * 4 + 3] = std::uint8_t(value >> 24);
    }
    if (const auto problem = companion::pictureProblem(picture)) {
        sayOnce("too-large:" + name,
                "GNOME Shell companion: the decoration of \"" + name + "\" is left plain: " + *problem);
        return {};
    }
    return picture;
}

// --- Registrations -------------------------------------------------------------------------------

cgs::Status GnomeShellWindowServer::check(cgs::ConnectionID connection) const {
    return connection == connection_ ? 0 : kVDErrorInvalidConnection;
}

std::optional<cgs::CursorFrames> GnomeShellWindowServer::themeFramesForName(const std::string& name) {
    if (const auto it = themeCopies_.find(name); it != themeCopies_.end())
        return it->second;
    const auto pixels = theme_.bestFor(name);
    if (!pixels)
        return std::nullopt;
    return themeCopies_.emplace(name, x11cursors::framesFromPixels(*pixels, theme_.pixelsPerPoint()))
        .first->second;
}

std::optional<cgs::CursorFrames> GnomeShellWindowServer::framesFor(const std::string& identifier) {
    if (const auto it = registrations_.find(identifier); it != registrations_.end())
        return it->second;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    if (names.empty())
        return std::nullopt;
    return themeFramesForName(names.front());
}

bool GnomeShellWindowServer::isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames) {
    const auto it = themeCopies_.find(mainName);
    if (it == themeCopies_.end() || it->second.images.empty() || frames.images.empty())
        return false;
    const auto& own = it->second;
    return frames.images.front().isSameObject(own.images.front()) ||
           (frames.size == own.size && frames.hotSpot == own.hotSpot &&
            frames.images.front().samePixels(own.images.front()));
}

cgs::Status GnomeShellWindowServer::registerFrames(const std::string& identifier, cgs::CursorFrames frames,
                                                   std::int32_t& seed) {
    if (frames.images.empty())
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForIdentifier(identifier);
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();)
        it = it->second == identifier ? nameOwners_.erase(it) : std::next(it);
    if (!names.empty() && isThemeOwn(names.front(), frames)) {
        registrations_.erase(identifier);
        registrationKeys_.erase(identifier);
    } else {
        registrationKeys_[identifier] = framesKey(frames);
        registrations_[identifier] = std::move(frames);
        for (const auto& name : names)
            if (!x11cursors::isBusyName(name))
                nameOwners_[name] = identifier;
    }
    changed();
    seed = seed_;
    return 0;
}

cgs::Status GnomeShellWindowServer::show(const std::string& identifier) {
    if (!framesFor(identifier))
        return kVDErrorNotFound;
    if (identifier != current_) {
        current_ = identifier;
        ++seed_;
    }
    return 0;
}

// --- The entry points ----------------------------------------------------------------------------

cgs::ConnectionID GnomeShellWindowServer::mainConnectionID() {
    return connection_;
}

cgs::Status GnomeShellWindowServer::registerCursorWithImages(cgs::ConnectionID connection,
                                                             const std::string& name, bool, bool,
                                                             const cgs::CursorFrames& frames,
                                                             std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    if (name.empty() || frames.images.empty() || frames.frameCount < 1 ||
        frames.frameCount > frames.images.size())
        return kVDErrorIllegalArgument;
    return registerFrames(name, frames, seed);
}

cgs::Status GnomeShellWindowServer::registerCursorWithImage(cgs::ConnectionID connection,
                                                            const std::string& name, bool, bool,
                                                            const Image& image, Size size, Point hotSpot,
                                                            std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    if (name.empty())
        return kVDErrorIllegalArgument;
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

cgs::Status GnomeShellWindowServer::copyRegisteredCursorImages(cgs::ConnectionID connection,
                                                               const std::string& name,
                                                               cgs::CursorCopy& copy) {
    if (const auto error = check(connection))
        return error;
    const auto frames = framesFor(name);
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status GnomeShellWindowServer::setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                                        std::int32_t& seed) {
    if (const auto error = check(connection))
        return error;
    if (const auto error = show(name))
        return error;
    seed = seed_;
    return 0;
}

std::optional<Image> GnomeShellWindowServer::createRegisteredCursorImage(cgs::ConnectionID connection,
                                                                         const std::string& name,
                                                                         Point& hotSpot) {
    if (check(connection) != 0)
        return std::nullopt;
    const auto frames = framesFor(name);
    if (!frames || frames->images.empty())
        return std::nullopt;
    hotSpot = frames->hotSpot;
    return frames->images.front();
}

std::optional<std::string> GnomeShellWindowServer::cursorNameForSystemCursor(std::int32_t cursorID) {
    return x11cursors::systemCursorIdentifier(cursorID);
}

void GnomeShellWindowServer::setDockCursorOverride(cgs::ConnectionID connection, bool enabled) {
    if (check(connection) == 0)
        dockCursorOverride_ = enabled;
}

cgs::Status GnomeShellWindowServer::setSystemDefinedCursor(cgs::ConnectionID connection,
                                                           std::int32_t cursorID) {
    if (const auto error = check(connection))
        return error;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    if (!identifier)
        return kVDErrorIllegalArgument;
    return show(*identifier);
}

void GnomeShellWindowServer::setSystemDefinedCursorWithSeed(cgs::ConnectionID connection,
                                                            std::int32_t cursorID, std::int32_t& seed) {
    if (setSystemDefinedCursor(connection, cursorID) == 0)
        seed = seed_;
}

// The companion draws the pointer only while the program's badge is shown: hiding and showing the
// pointer itself belong to the shell.
cgs::Status GnomeShellWindowServer::showCursor(cgs::ConnectionID connection) {
    return check(connection);
}

cgs::Status GnomeShellWindowServer::hideCursor(cgs::ConnectionID connection) {
    return check(connection);
}

cgs::Status GnomeShellWindowServer::cursorScale(cgs::ConnectionID connection, float& scale) {
    if (const auto error = check(connection))
        return error;
    scale = scale_;
    return 0;
}

cgs::Status GnomeShellWindowServer::setCursorScale(cgs::ConnectionID connection, float scale) {
    if (const auto error = check(connection))
        return error;
    if (!(scale >= kMinScale && scale <= kMaxScale))
        return kVDErrorIllegalArgument;
    // The sprite's size is the shell's: the scale changes nothing drawn.
    scale_ = scale;
    return 0;
}

cgs::Status GnomeShellWindowServer::unregisterAllCursors(cgs::ConnectionID connection) {
    if (const auto error = check(connection))
        return error;
    registrations_.clear();
    registrationKeys_.clear();
    nameOwners_.clear();
    changed();
    return 0;
}

cgs::Status GnomeShellWindowServer::setCoreCursor(cgs::ConnectionID connection, std::int32_t cursorID) {
    if (const auto error = check(connection))
        return error;
    if (cursorID < 0 || cursorID > x11cursors::kMaxCoreCursorID)
        return kVDErrorIllegalArgument;
    const auto identifier = x11cursors::systemCursorIdentifier(cursorID);
    if (!identifier || x11cursors::namesForCoreCursor(cursorID).empty())
        return kVDErrorNotFound;
    return show(*identifier);
}

cgs::Status GnomeShellWindowServer::setCoreCursorAndReturnSeed(cgs::ConnectionID connection,
                                                               std::int32_t cursorID, std::int32_t& seed) {
    if (const auto error = setCoreCursor(connection, cursorID))
        return error;
    seed = seed_;
    return 0;
}

cgs::Status GnomeShellWindowServer::copyCoreCursorImages(cgs::ConnectionID connection, std::int32_t cursorID,
                                                         cgs::CursorCopy& copy) {
    if (const auto error = check(connection))
        return error;
    if (cursorID < 0 || cursorID > x11cursors::kMaxCoreCursorID)
        return kVDErrorIllegalArgument;
    const auto& names = x11cursors::namesForCoreCursor(cursorID);
    if (names.empty())
        return kVDErrorNotFound;
    const auto frames = themeFramesForName(names.front());
    if (!frames)
        return kVDErrorNotFound;
    deliverCopy(*frames, copy);
    return 0;
}

cgs::Status GnomeShellWindowServer::removeRegisteredCursor(cgs::ConnectionID connection,
                                                           const std::string& name, bool) {
    if (const auto error = check(connection))
        return error;
    if (registrations_.erase(name) == 0)
        return kVDErrorNotFound;
    registrationKeys_.erase(name);
    for (auto it = nameOwners_.begin(); it != nameOwners_.end();)
        it = it->second == name ? nameOwners_.erase(it) : std::next(it);
    changed();
    return 0;
}

cgs::Status GnomeShellWindowServer::globalCursorDataSize(cgs::ConnectionID connection,
                                                         std::int32_t& byteCount) {
    cgs::GlobalCursorData data;
    if (const auto error = globalCursorData(connection, data))
        return error;
    byteCount = static_cast<std::int32_t>(data.bytes.size());
    return 0;
}

cgs::Status GnomeShellWindowServer::globalCursorData(cgs::ConnectionID connection,
                                                     cgs::GlobalCursorData& data) {
    if (const auto error = check(connection))
        return error;
    // What the companion draws for the cursor made current: its registration, else the theme's.
    const auto frames = framesFor(current_);
    if (!frames || frames->images.empty())
        return kVDErrorFailure;
    const auto pixels = x11cursors::pixelCursorFor(*frames, theme_.pixelsPerPoint(), 1.0);
    if (!pixels || pixels->frames.empty())
        return kVDErrorFailure;
    const auto& frame = pixels->frames.front();
    data.bytes.resize(frame.size() * 4);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const auto v = frame[i];
        data.bytes[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        data.bytes[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        data.bytes[i * 4 + 2] = static_cast<std::uint8_t>(v);
        data.bytes[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    const double ppp = theme_.pixelsPerPoint();
    data.size = {pixels->width / ppp, pixels->height / ppp};
    data.hotSpot = {pixels->xHot / ppp, pixels->yHot / ppp};
    data.depth = 32;
    data.components = 4;
    data.bitsPerComponent = 8;
    data.reserved = 0;
    return 0;
}

std::int32_t GnomeShellWindowServer::currentCursorSeed() {
    return seed_;
}

} // namespace vd
