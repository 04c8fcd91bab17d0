#pragma once
// The window server's cursor machinery on GNOME's Wayland session, where no client can change
// another's pointer: the backend of the window-server library over the GNOME Shell companion
// (gnome_shell_companion.h), which draws the pointer inside the shell. It keeps what the engine
// registers (companion_window_server.h) and shows the companion the decorated copy of each
// sprite the shell shows:
//   - after the engine's calls of one turn of the main loop, the
//     companion is told that badge (ShowBadge), with the decorated copy of every sprite it has
//     sent (SetDecoration) sent first; no decorated registration shows the real pointer
//     (ShowBadge("")). A sprite is matched to the X name whose picture in the desktop's theme, at
//     the sprite's size, it is (companion_sprite_shapes.h); that name's identifier's frames, at the
//     sprite's size, are its decoration. Busy names, names the theme shows in another shape than
//     their group's main name (as on X11) and sprites of no name are left plain;
//   - badges shown before stay known (a few): each is tied to the shell's source that was current
//     when it was shown, and the decorations of those badges are sent for every sprite with
//     SetSourceBadges, so the companion changes badge in the frame the shell switches source;
//   - Attach when the companion appears; Detach with a bounded wait when this object goes.
// Where the companion is missing or disabled, the program says once what to run and keeps
// running; it picks the companion up when it appears. It never switches the desktop's theme.
//
// Main thread only.

#include "platform/desktop/companion_sprite_shapes.h"
#include "platform/desktop/companion_window_server.h"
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

class GnomeShellWindowServer final : public CompanionWindowServer, private GnomeShellCompanion::Listener {
  public:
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

    static constexpr cgs::ConnectionID kConnection = 0x4753;

    void registrationsChanged() override;
    // --- GnomeShellCompanion::Listener ---
    void companionAppeared() override;
    void companionGone() override;
    void spriteSeen(const companion::Sprite& sprite) override;

    // After the engine's calls of this turn: the companion hears of the badge now registered.
    void scheduleSync();
    void sync();
    // The decoration of `sprite` under `badge`; an empty picture leaves it plain.
    companion::Picture decoration(const SeenSprite& sprite, const Badge& badge);
    void sendDecoration(const SeenSprite& sprite, const std::string& key, const Badge& badge);
    void sendSourceBadges();
    void sayMissing();

    GnomeShellCompanion& companion_;
    companion::SpriteShapes shapes_;
    std::map<std::string, Badge> badges_;             // shown before, by key
    std::deque<std::string> badgeOrder_;              // most recently shown first
    std::map<std::string, std::string> sourceBadges_; // shell source id -> badge key
    std::string shownBadge_;                          // as last told the companion
    bool isAttached_ = false;
    bool isAttaching_ = false; // Attach sent, its answer not read yet
    bool isSyncPending_ = false;
    std::uint64_t attachGeneration_ = 0;
    std::map<std::string, SeenSprite> sprites_; // by key, since Attach
    std::deque<std::string> spriteOrder_;
    std::set<std::pair<std::string, std::string>> sent_; // (sprite key, badge key) since Attach
    bool hasSaidMissing_ = false;
};

} // namespace vd
