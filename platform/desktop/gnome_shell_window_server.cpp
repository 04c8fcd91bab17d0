/*
 * Turns the engine's badge registrations into pictures drawn by the GNOME Shell companion. Once
 * the companion appears, it calls Attach and then keeps the sprites the shell reports, snapshots
 * of the badges registered under each key, and which input source shows which badge. From these it
 * sends SetDecoration for each sprite and badge pair, ShowBadge for the current badge, and
 * SetSourceBadges for the source map. attachGeneration_ makes replies from an earlier attachment
 * count for nothing. sent_ ensures each pair is sent once per attachment, unless the call fails. A
 * Detach with a bounded wait ends the attachment when the server goes.
 */
#include "platform/desktop/gnome_shell_window_server.h"

#include "platform/translations.h"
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

// The arguments run width, height, hotX, hotY, then the pixels, with types following the C++
// fields: unsigned sides, signed hot spot and a byte array.
QList<QVariant> pictureArguments(const companion::Picture& picture) {
    return {
        QVariant::fromValue(picture.width), QVariant::fromValue(picture.height),
        QVariant::fromValue(picture.hotX), QVariant::fromValue(picture.hotY),
        QByteArray(reinterpret_cast<const char*>(picture.pixels.data()), qsizetype(picture.pixels.size()))};
}

} // namespace

GnomeShellWindowServer::GnomeShellWindowServer(GnomeShellCompanion& companion, X11Display& display,
                                               x11cursors::DesktopCursorSettings settings, Host host)
    : CompanionWindowServer(display, settings, kConnection, std::move(host)), companion_(companion),
      shapes_(x11cursors::allNames(),
              companion::themeFileLoader(settings.theme, x11cursors::cursorThemeSearchPath())) {
    // Registers the string map type, so that SetSourceBadges' map can be put on the bus as a
    // dictionary argument.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    companion_.addListener(this);
    // A companion that was already present before this listener was added gets no appeared notice,
    // so the attach is started here instead.
    if (companion_.isPresent())
        companionAppeared();
    // The missing notice waits for the grace period, giving the companion's first answer time to
    // arrive.
    later(kMissingGrace, [this] {
        if (!companion_.isPresent())
            sayMissing();
    });
}

GnomeShellWindowServer::~GnomeShellWindowServer() {
    uninstall();
    companion_.removeListener(this);
    // The real pointer back at once, whatever the engine's restore did; bounded, so that
    // termination never waits long on the shell.
    if (isAttached_)
        companion_.callAndWait(QStringLiteral("Detach"), {}, GnomeShellCompanion::kDetachTimeoutMs);
}

// --- The companion ------------------------------------------------------------------------------

void GnomeShellWindowServer::sayMissing() {
    // The flag is only ever set in the code here, so the log line and the user dialog come at most
    // once for this server.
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
        // The command goes in as an argument: it stays as it is in every language.
        host_.tellUser(
            ui::translated("GnomeShellCompanion", "The pointer's badge needs the GNOME Shell companion"),
            ui::withArguments(ui::translated("GnomeShellCompanion",
                                             "On GNOME's Wayland session only GNOME Shell itself can "
                                             "draw on the pointer. Turn the companion on with:\n\n    "
                                             "%1\n\nAfter the first install, log out and in again "
                                             "before that. The badge appears as soon as the companion "
                                             "runs."),
                              {command}));
}

void GnomeShellWindowServer::companionAppeared() {
    // The bumped generation makes the callback below ignore an Attach reply that belongs to an
    // earlier appearance of the companion.
    const std::uint64_t generation = ++attachGeneration_;
    // Sprites may come before the answer is read: kept from now, answered once attached.
    isAttaching_ = true;
    // The companion keeps nothing from before it appeared, so every cache of what was sent or
    // shown starts empty.
    sprites_.clear();
    spriteOrder_.clear();
    sent_.clear();
    shownBadge_.clear();
    companion_.call(QStringLiteral("Attach"), {}, [this, generation](const QDBusMessage& reply) {
        if (generation != attachGeneration_)
            return;
        // A reply must be a single uint32. An error, including a timeout, ends this attempt
        // unattached, and only a later companionAppeared tries again.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("u")) {
            isAttaching_ = false;
            sayOnce("attach:" + reply.errorName().toStdString(),
                    "GNOME Shell companion: Attach failed: " + reply.errorMessage().toStdString());
            return;
        }
        const uint version = reply.arguments().value(0).toUInt();
        // A version mismatch is logged once, but the attachment goes ahead.
        if (version != companion::kProtocolVersion)
            sayOnce("version", "GNOME Shell companion: interface version " + std::to_string(version) +
                                   ", this program speaks " + std::to_string(companion::kProtocolVersion));
        isAttaching_ = false;
        isAttached_ = true;
        // Clearing this lets the "gone" line be logged again after the next loss.
        saidOnce_.erase("gone");
        if (host_.notice)
            host_.notice("GNOME Shell companion attached: the shell draws the pointer with the badge");
        sendSourceBadges();
        sync();
    });
}

void GnomeShellWindowServer::companionGone() {
    // Invalidates a pending Attach reply and every pending SetDecoration callback from this
    // attachment.
    ++attachGeneration_;
    if (isAttached_)
        sayOnce("gone", "GNOME Shell companion gone: the pointer shows no badge until it is back");
    isAttached_ = false;
    isAttaching_ = false;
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
    // Sprites are ignored unless attached or attaching. A key already kept is skipped too, since
    // the key is the content's hash.
    if ((!isAttached_ && !isAttaching_) || sprites_.count(sprite.key) > 0)
        return;
    // The store evicts first in, first out: at kKeptSprites, the oldest sprite seen goes.
    if (sprites_.size() >= kKeptSprites) {
        sprites_.erase(spriteOrder_.front());
        spriteOrder_.pop_front();
    }
    // nameOf matches the picture to a cursor name at the theme's default size; without a match,
    // decoration leaves the sprite plain.
    SeenSprite seen{sprite, shapes_.nameOf(sprite.picture, theme_.defaultSize())};
    auto& kept = sprites_.emplace(sprite.key, std::move(seen)).first->second;
    spriteOrder_.push_back(sprite.key);
    // During Attach the sprite is only kept; the sendSourceBadges and sync that follow a
    // successful Attach send its decorations.
    if (!isAttached_)
        return;
    const std::string current = badgeKey();
    // A badge registered in this turn is sent with the sync that follows.
    if (const auto it = badges_.find(current); !current.empty() && it != badges_.end())
        sendDecoration(kept, current, it->second);
    // Each other badge an input source shows is also sent for this sprite, so the companion holds
    // a decoration for every source's badge.
    for (const auto& [source, key] : sourceBadges_)
        if (key != current)
            if (const auto it = badges_.find(key); it != badges_.end())
                sendDecoration(kept, key, it->second);
}

// --- Badges --------------------------------------------------------------------------------------

void GnomeShellWindowServer::registrationsChanged() {
    scheduleSync();
}

void GnomeShellWindowServer::scheduleSync() {
    // Several changes within one turn lead to a single sync.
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
        // The current registrations and name owners are stored as a snapshot under the badge key,
        // and the key moves to the front of badgeOrder_.
        badges_[key] = Badge{registrations_, nameOwners_};
        badgeOrder_.erase(std::remove(badgeOrder_.begin(), badgeOrder_.end(), key), badgeOrder_.end());
        badgeOrder_.push_front(key);
        // This keeps the current badge plus kKeptBadges older ones. An evicted badge is also
        // removed from the source map, so no source is left naming a badge that is gone.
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
        // If the current source already had a different key, every mapping is dropped. For
        // example, with A→k1 and B→k1 and A now registering k2, the map becomes A→k2 alone.
        if (it == sourceBadges_.end() || it->second != key) {
            if (it != sourceBadges_.end())
                sourceBadges_.clear();
            sourceBadges_[source] = key;
            sourcesChanged = true;
        }
    }
    if (!isAttached_)
        return;
    // Every kept sprite gets the current badge's decoration; pairs already in sent_ are skipped
    // inside sendDecoration.
    if (!key.empty())
        for (const auto& keyOfSprite : spriteOrder_)
            sendDecoration(sprites_.at(keyOfSprite), key, badges_[key]);
    // ShowBadge is called only when the key changes, and an empty key is sent as well.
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
        // The map is capped at the interface's kMaxSourceBadges entries.
        if (map.size() >= int(companion::kMaxSourceBadges))
            break;
        const auto badge = badges_.find(key);
        if (badge == badges_.end())
            continue;
        // Decorations for each mapped badge go out before the map itself is sent.
        for (const auto& keyOfSprite : spriteOrder_)
            sendDecoration(sprites_.at(keyOfSprite), key, badge->second);
        map.insert(QString::fromStdString(source), QString::fromStdString(key));
    }
    companion_.call(QStringLiteral("SetSourceBadges"), {QVariant::fromValue(map)});
}

void GnomeShellWindowServer::sendDecoration(const SeenSprite& sprite, const std::string& key,
                                            const Badge& badge) {
    // insert fails for a pair already sent. An empty decoration is still sent, as the 0x0 picture
    // that leaves the sprite plain.
    if (!sent_.insert({sprite.sprite.key, key}).second)
        return;
    const companion::Picture picture = decoration(sprite, badge);
    QList<QVariant> arguments{QString::fromStdString(sprite.sprite.key), QString::fromStdString(key)};
    arguments.append(pictureArguments(picture));
    // One refused (the companion's rate bound) or lost is sent again at the next sync.
    companion_.call(QStringLiteral("SetDecoration"), arguments,
                    [this, alive = std::weak_ptr<int>(liveness_), generation = attachGeneration_,
                     sent = std::make_pair(sprite.sprite.key, key)](const QDBusMessage& reply) {
                        // On any error reply the pair is forgotten, so the next sync sends it
                        // again.
                        if (!alive.expired() && generation == attachGeneration_ &&
                            reply.type() != QDBusMessage::ReplyMessage)
                            sent_.erase(sent);
                    });
}

companion::Picture GnomeShellWindowServer::decoration(const SeenSprite& sprite, const Badge& badge) {
    // Busy pointers and sprites without a name are never decorated; the empty picture means plain.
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
    // A name whose theme image differs from its group's main name in size, hot spot or first frame
    // is left plain.
    if (name != mainName && (own->width != main->width || own->height != main->height ||
                             own->xHot != main->xHot || own->yHot != main->yHot || own->frames.empty() ||
                             main->frames.empty() || own->frames[0] != main->frames[0]))
        return {};
    // The badge snapshot maps the cursor name to an owner, and that owner to its registration; a
    // missing link leaves the sprite plain.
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
        // The low byte goes first, so a value laid out as 0xAARRGGBB lands in the picture's B, G,
        // R, A order.
        const std::uint32_t value = frame[i];
        picture.pixels[i * 4 + 0] = std::uint8_t(value);
        picture.pixels[i * 4 + 1] = std::uint8_t(value >> 8);
        picture.pixels[i * 4 + 2] = std::uint8_t(value >> 16);
        picture.pixels[i * 4 + 3] = std::uint8_t(value >> 24);
    }
    // A decoration that breaks the bounds, such as a side over 256, is logged once per name and
    // left plain.
    if (const auto problem = companion::pictureProblem(picture)) {
        sayOnce("too-large:" + name,
                "GNOME Shell companion: the decoration of \"" + name + "\" is left plain: " + *problem);
        return {};
    }
    return picture;
}

} // namespace vd
