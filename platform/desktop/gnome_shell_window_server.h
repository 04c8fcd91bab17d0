#pragma once
// The window server's cursor machinery on GNOME's Wayland session, where no client can change
// another's pointer: the backend of the window-server library (platform/cgs/window_server_backend.h)
// over the GNOME Shell companion (gnome_shell_companion.h), which draws the pointer inside the
// shell. It keeps what the engine registers and shows the companion the decorated copy of each
// sprite the shell shows:
//   - registering under an identifier keeps the frames; the frames a copy handed out as the
//     theme's own (a baseline) take the registration away again, as on X11;
//   - the decorated registrations together are one badge, named by a key made from their content
//     ("b" and 16 hex digits); after the engine's calls of one turn of the main loop, the
//     companion is told that badge (ShowBadge), with the decorated copy of every sprite it has
//     sent (SetDecoration) sent first; no decorated registration shows the real pointer
//     (ShowBadge("")). A sprite is matched to the X name whose picture in the desktop's theme, at
//     the sprite's size, it is (companion_sprite_shapes.h); that name's identifier's frames, at the
//     sprite's size, are its decoration. Busy names, names the theme shows in another shape than
//     their group's main name (as on X11) and sprites of no name are left plain;
//   - badges shown before stay known (a few): each is tied to the shell's source that was current
//     when it was shown, and the decorations of those badges are sent for every sprite with
//     SetSourceBadges, so the companion changes badge in the frame the shell switches source;
//   - copies give the registration, else the theme's own cursor for the identifier's main X name
//     (the desktop's theme at its size, read from the theme's files); the cursor "on screen" (its
//     pixels and seed) is the one made current, as the companion draws it;
//   - Attach when the companion appears; Detach with a bounded wait when this object goes.
// Where the companion is missing or disabled, the program says once what to run and keeps
// running; it picks the companion up when it appears. It never switches the desktop's theme.
//
// Constructing one installs it as the library's backend; the destructor uninstalls it. Main
// thread only.

#include "platform/cgs/window_server_backend.h"
#include "platform/desktop/companion_sprite_shapes.h"
#include "platform/desktop/gnome_shell_companion.h"
#include "platform/x11/x11_cursor_theme.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vd {

class X11Display;

class GnomeShellWindowServer final : public cgs::WindowServerBackend, private GnomeShellCompanion::Listener {
  public:
    struct Host {
        // One line for the program's log; standard error when empty.
        std::function<void(const std::string&)> notice;
        // Shows the user one plain message (heading, explanation).
        std::function<void(const std::string&, const std::string&)> tellUser;
    };
    // How long the companion may take to answer at start before the user is told it is missing.
    static constexpr double kMissingGrace = 6.0;
    // Badges kept besides the one shown.
    static constexpr std::size_t kKeptBadges = 8;
    static constexpr std::size_t kKeptSprites = 256;

    // `companion` and `display` (for the desktop's cursor theme) must outlive this object.
    // `settings` is the desktop's cursor theme and size.
    GnomeShellWindowServer(GnomeShellCompanion& companion, X11Display& display,
                           x11cursors::DesktopCursorSettings settings, Host host);
    ~GnomeShellWindowServer() override;
    GnomeShellWindowServer(const GnomeShellWindowServer&) = delete;
    GnomeShellWindowServer& operator=(const GnomeShellWindowServer&) = delete;

    bool isAttached() const { return isAttached_; }

    // --- WindowServerBackend ---------------------------------------------------------------
    cgs::ConnectionID mainConnectionID() override;
    cgs::Status registerCursorWithImages(cgs::ConnectionID connection, const std::string& name,
                                         bool setGlobally, bool instantly, const cgs::CursorFrames& frames,
                                         std::int32_t& seed) override;
    cgs::Status registerCursorWithImage(cgs::ConnectionID connection, const std::string& name,
                                        bool setGlobally, bool instantly, const Image& image, Size size,
                                        Point hotSpot, std::int32_t& seed) override;
    cgs::Status copyRegisteredCursorImages(cgs::ConnectionID connection, const std::string& name,
                                           cgs::CursorCopy& copy) override;
    cgs::Status setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                    std::int32_t& seed) override;
    std::optional<Image> createRegisteredCursorImage(cgs::ConnectionID connection, const std::string& name,
                                                     Point& hotSpot) override;
    std::optional<std::string> cursorNameForSystemCursor(std::int32_t cursorID) override;
    void setDockCursorOverride(cgs::ConnectionID connection, bool enabled) override;
    cgs::Status setSystemDefinedCursor(cgs::ConnectionID connection, std::int32_t cursorID) override;
    void setSystemDefinedCursorWithSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                        std::int32_t& seed) override;
    cgs::Status showCursor(cgs::ConnectionID connection) override;
    cgs::Status hideCursor(cgs::ConnectionID connection) override;
    cgs::Status cursorScale(cgs::ConnectionID connection, float& scale) override;
    cgs::Status setCursorScale(cgs::ConnectionID connection, float scale) override;
    cgs::Status unregisterAllCursors(cgs::ConnectionID connection) override;
    cgs::Status setCoreCursor(cgs::ConnectionID connection, std::int32_t cursorID) override;
    cgs::Status setCoreCursorAndReturnSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                           std::int32_t& seed) override;
    cgs::Status copyCoreCursorImages(cgs::ConnectionID connection, std::int32_t cursorID,
                                     cgs::CursorCopy& copy) override;
    cgs::Status removeRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                       bool flag) override;
    cgs::Status globalCursorDataSize(cgs::ConnectionID connection, std::int32_t& byteCount) override;
    cgs::Status globalCursorData(cgs::ConnectionID connection, cgs::GlobalCursorData& data) override;
    std::int32_t currentCursorSeed() override;

  private:
    // One badge: the decorated registrations and which identifier each X name shows.
    struct Badge {
        std::map<std::string, cgs::CursorFrames> registrations;
        std::map<std::string, std::string> nameOwners;
    };
    struct SeenSprite {
        companion::Sprite sprite;
        std::optional<std::string> name; // the X name it shows
    };

    // --- GnomeShellCompanion::Listener ---
    void companionAppeared() override;
    void companionGone() override;
    void spriteSeen(const companion::Sprite& sprite) override;

    cgs::Status check(cgs::ConnectionID connection) const;
    cgs::Status registerFrames(const std::string& identifier, cgs::CursorFrames frames, std::int32_t& seed);
    std::optional<cgs::CursorFrames> themeFramesForName(const std::string& name);
    std::optional<cgs::CursorFrames> framesFor(const std::string& identifier);
    bool isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames);
    cgs::Status show(const std::string& identifier);
    void changed();
    // After the engine's calls of this turn: the companion hears of the badge now registered.
    void scheduleSync();
    void sync();
    std::string badgeKey() const;
    // The decoration of `sprite` under `badge`; an empty picture leaves it plain.
    companion::Picture decoration(const SeenSprite& sprite, const Badge& badge);
    void sendDecoration(const SeenSprite& sprite, const std::string& key, const Badge& badge);
    void sendSourceBadges();
    void sayOnce(const std::string& key, const std::string& line);
    void sayMissing();
    // Runs `work` on the main loop after `delay` seconds, unless this object went first.
    void later(double delay, std::function<void()> work);

    GnomeShellCompanion& companion_;
    Host host_;
    x11cursors::X11CursorTheme theme_;
    companion::SpriteShapes shapes_;
    cgs::ConnectionID connection_ = 0x4753;
    float scale_ = 1.0f;
    bool dockCursorOverride_ = false;
    std::int32_t seed_ = 1;
    std::string current_ = "com.apple.coregraphics.Arrow";
    std::map<std::string, cgs::CursorFrames> registrations_; // by identifier, decorated only
    std::map<std::string, std::uint64_t> registrationKeys_;  // content hash per identifier
    std::map<std::string, std::string> nameOwners_;          // X name -> identifier
    std::map<std::string, cgs::CursorFrames> themeCopies_;   // by X name: what copies handed out
    std::map<std::string, Badge> badges_;                    // shown before, by key
    std::deque<std::string> badgeOrder_;                     // most recently shown first
    std::map<std::string, std::string> sourceBadges_;        // shell source id -> badge key
    std::string shownBadge_;                                 // as last told the companion
    bool isAttached_ = false;
    bool isSyncPending_ = false;
    std::uint64_t attachGeneration_ = 0;
    std::map<std::string, SeenSprite> sprites_; // by key, since Attach
    std::deque<std::string> spriteOrder_;
    std::set<std::pair<std::string, std::string>> sent_; // (sprite key, badge key) since Attach
    std::set<std::string> saidOnce_;
    bool hasSaidMissing_ = false;
    cgs::WindowServerBackend* previousBackend_ = nullptr;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace vd
