#pragma once
// The window server's cursor machinery on KDE Plasma's Wayland session: the backend of the
// window-server library over the KWin script (kwin_script_companion.h), which draws the badge
// beside the pointer inside KWin, over every window. KWin's script API gives the pointer's
// position, not its shape, so the badge sits where the renderer places it beside the arrow:
// after the engine's calls of one turn of the main loop, the decorated arrow (else the first
// decorated name) is compared with the theme's own, and what the decoration adds, cut to its
// bounds, is the badge picture, placed from the arrow's tip as the renderer placed it. Nothing
// of the X server's cursors changes, so over Xwayland windows too only the script's badge shows.
//
// Where the script is missing or turned off, the program says once, in its log and in one
// message, how to turn it on, and keeps running; the script picks the program up when it starts.
// Main thread only.

#include "platform/desktop/companion_window_server.h"
#include "platform/desktop/gnome_shell_companion.h"
#include "platform/desktop/kwin_script_companion.h"

#include <memory>

#include <string>

namespace vd {

class KwinWindowServer final : public CompanionWindowServer, private GnomeShellCompanion::Listener {
  public:
    // `programSide` (which owns the program's name on the session bus) and `display` must
    // outlive this object; `isInstalled` whether the script's files are there (it decides what
    // the message on a missing script says).
    KwinWindowServer(GnomeShellCompanion& programSide, X11Display& display,
                     x11cursors::DesktopCursorSettings settings, bool isInstalled, Host host);
    ~KwinWindowServer() override;

    // The badge the registrations make now, as the script gets it.
    kwin_script::Badge currentBadge();
    bool hasScript() const { return companion_->hasScript(); }

    // How to turn the script on (log line and message), also used where the program falls back
    // to the X11 badge because the script is not installed.
    // The message is in the user's language, under `missingHeading()`.
    static std::string missingLine(bool isInstalled);
    static std::string missingHeading();
    static std::string missingMessage(bool isInstalled);

  private:
    static constexpr cgs::ConnectionID kConnection = 0x4b57;

    void registrationsChanged() override;
    void programNameChanged() override;
    void sayMissing();

    GnomeShellCompanion& programSide_;
    std::unique_ptr<KwinScriptCompanion> companion_;
    bool isInstalled_;
    bool isSyncPending_ = false;
    std::string shownKey_;
};

} // namespace vd
