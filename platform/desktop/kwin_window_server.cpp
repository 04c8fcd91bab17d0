/*
 * Turns the window server's cursor registrations into the badge the KWin script shows, and words
 * how to turn that script on. The constructor gives the companion the program side's bus and its
 * current hold on the program's name, and programNameChanged forwards later changes.
 * registrationsChanged folds a turn's changes into one deferred currentBadge, whose result goes to
 * setBadge. When the companion reports a missing script, sayMissing runs from the main loop,
 * guarded by the "missing" key in saidOnce_. The destructor takes the server off the program
 * side's listeners before it hands the companion an empty badge.
 */
#include "platform/desktop/kwin_window_server.h"

#include "platform/desktop/badge_trace.h"
#include "platform/translations.h"

#include "platform/x11/x11_cursor_names.h"
#include "platform/x11/x11_cursor_pixels.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace vd {

namespace {

// The identifier whose X11 cursor names are looked up first, so the badge is cut from the arrow;
// without it currentBadge falls back to the first registered name.
constexpr char kArrowIdentifier[] = "com.apple.coregraphics.Arrow";
constexpr char kProgramName[] = "VavedozaveDavi";
constexpr char kReconfigureCommand[] = "qdbus org.kde.KWin /KWin reconfigure";

// Only shown to the user beside kReconfigureCommand, never run here: it sets "<script id>Enabled"
// to true in kwinrc's Plugins group.
std::string enableCommand() {
    return std::string("kwriteconfig5 --file kwinrc --group Plugins --key ") + kwin_script::kScriptId +
           "Enabled true";
}

// The script that installs the KWin script for the user, as this program's installation has it.
std::string installer() {
    std::error_code error;
    // The running program's path comes from the /proc/self/exe link; if that cannot be read, an
    // empty path is passed on instead.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return kwinScriptInstaller(error ? std::filesystem::path() : executable);
}

// Encodes into memory; an empty string on failure, which currentBadge turns into no badge.
std::string pngDataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return "data:image/png;base64," + png.toBase64().toStdString();
}

} // namespace

// host_ is usable in the companion's initialiser because the base class, which holds it, is built
// before the members. The missing callback defers sayMissing with later(0) so it runs from the
// main loop rather than inside the companion's call.
KwinWindowServer::KwinWindowServer(GnomeShellCompanion& programSide, X11Display& display,
                                   x11cursors::DesktopCursorSettings settings, bool isInstalled, Host host)
    : CompanionWindowServer(display, settings, kConnection, std::move(host)), programSide_(programSide),
      companion_(std::make_unique<KwinScriptCompanion>(programSide.bus(), host_.notice,
                                                       [this] { later(0, [this] { sayMissing(); }); })),
      isInstalled_(isInstalled) {
    programSide_.addListener(this);
    // The listener reports only changes, so the state at construction is passed once here.
    companion_->programNameChanged(programSide_.ownsProgramName());
}

KwinWindowServer::~KwinWindowServer() {
    // Leaving the listener list first means no name change reaches the companion while it is given
    // the empty badge.
    uninstall();
    programSide_.removeListener(this);
    companion_->setBadge({});
}

void KwinWindowServer::programNameChanged() {
    companion_->programNameChanged(programSide_.ownsProgramName());
}

std::string KwinWindowServer::missingLine(bool isInstalled) {
    // Not installed points at the installer; installed but silent points at the enable and
    // reconfigure commands.
    if (!isInstalled)
        return "KWin script: not installed, so only X11 windows show the badge on this KDE Plasma Wayland "
               "session. Install it with " +
               installer() +
               " (or the package), then turn it on in System Settings > Window Management > KWin "
               "Scripts";
    return "KWin script: not running, so the pointer shows no badge on this KDE Plasma Wayland session. "
           "Turn it on in System Settings > Window Management > KWin Scripts (\"VavedozaveDavi\"), or "
           "with: " +
           enableCommand() + " && " + kReconfigureCommand + "; the badge appears as soon as it runs";
}

std::string KwinWindowServer::missingHeading() {
    return ui::translated("KWinScript", "The pointer's badge needs the KWin script");
}

std::string KwinWindowServer::missingMessage(bool isInstalled) {
    // The commands and the program's name go in as arguments: they stay as they are in every
    // language.
    if (!isInstalled)
        return ui::withArguments(
            ui::translated(
                "KWinScript",
                "On KDE Plasma's Wayland session only KWin itself can draw beside the pointer over "
                "every window, and the program's KWin script is not installed. Install it for "
                "yourself with:\n\n    %1\n\nThen start %2 again. Until then only X11 windows show "
                "the badge."),
            {installer(), kProgramName});
    return ui::withArguments(
        ui::translated(
            "KWinScript",
            "On KDE Plasma's Wayland session only KWin itself can draw beside the pointer over every "
            "window. Turn on \"%1\" in System Settings > Window Management > KWin Scripts, or "
            "run:\n\n    %2\n    %3\n\nThe badge appears as soon as the script runs."),
        {kProgramName, enableCommand(), kReconfigureCommand});
}

void KwinWindowServer::sayMissing() {
    // The check also guards tellUser, so the dialog is shown no more often than the log line.
    if (saidOnce_.count("missing") > 0)
        return;
    sayOnce("missing", missingLine(isInstalled_));
    if (host_.tellUser)
        host_.tellUser(missingHeading(), missingMessage(isInstalled_));
}

void KwinWindowServer::registrationsChanged() {
    // The first change in a turn queues one build and later ones return here. For example, three
    // registrations changed in one turn give one currentBadge.
    if (isSyncPending_)
        return;
    isSyncPending_ = true;
    badgeTrace("registrations-changed");
    // After the engine's calls of this turn: one picture for all of them.
    later(0, [this] {
        // Cleared before building, so a change made during the build queues a fresh one.
        isSyncPending_ = false;
        badgeTrace("picture-start");
        kwin_script::Badge badge = currentBadge();
        badgeTrace("picture-made");
        companion_->setBadge(std::move(badge));
    });
}

kwin_script::Badge KwinWindowServer::currentBadge() {
    const std::string key = badgeKey();
    if (key.empty())
        return {};
    const auto& arrowNames = x11cursors::namesForIdentifier(kArrowIdentifier);
    // An empty name list or an arrow with no registration falls back to the first entry in
    // nameOwners_.
    auto owner = arrowNames.empty() ? nameOwners_.end() : nameOwners_.find(arrowNames.front());
    if (owner == nameOwners_.end())
        owner = nameOwners_.begin();
    const std::string& name = owner->first;
    const auto registration = registrations_.find(owner->second);
    const auto plain = themeFramesForName(name);
    if (registration == registrations_.end() || !plain)
        return {};
    const double pixelsPerPoint = theme_.pixelsPerPoint();
    // Both pictures are made at the same density and scale 1.0, so they can be compared pixel for
    // pixel.
    const auto decorated = x11cursors::pixelCursorFor(registration->second, pixelsPerPoint, 1.0);
    const auto own = x11cursors::pixelCursorFor(*plain, pixelsPerPoint, 1.0);
    if (!decorated || !own || decorated->frames.empty() || own->frames.empty())
        return {};
    // What the decoration adds to the theme's picture, the two laid tip on tip.
    const auto& added = decorated->frames.front();
    const auto& base = own->frames.front();
    // Maps a decorated pixel onto the theme's picture with the two hot spots laid on each other.
    // For example, with decorated xHot 6 and own xHot 2, x 10 reads base x 6; outside the theme's
    // picture it reads 0.
    const auto baseAt = [&](int x, int y) -> std::uint32_t {
        const int bx = x - decorated->xHot + own->xHot;
        const int by = y - decorated->yHot + own->yHot;
        if (bx < 0 || by < 0 || bx >= own->width || by >= own->height)
            return 0;
        return base[std::size_t(by) * std::size_t(own->width) + std::size_t(bx)];
    };
    QImage picture(decorated->width, decorated->height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    int left = decorated->width, top = decorated->height, right = -1, bottom = -1;
    for (int y = 0; y < decorated->height; ++y)
        for (int x = 0; x < decorated->width; ++x) {
            const std::uint32_t value =
                added[std::size_t(y) * std::size_t(decorated->width) + std::size_t(x)];
            // Only pixels the decoration changed and that are not fully transparent count. Where
            // the decoration cleared a theme pixel, nothing is drawn.
            if (value == baseAt(x, y) || (value >> 24) == 0)
                continue;
            picture.setPixel(x, y, value);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    // No pixel survived: the decorated arrow equals the theme's, logged once per name.
    if (right < 0) {
        sayOnce("plain:" + name, "KWin script: the decoration of \"" + name + "\" adds nothing to show");
        return {};
    }
    kwin_script::Badge badge;
    badge.key = key;
    badge.pictureUrl = pngDataUrl(picture.copy(left, top, right - left + 1, bottom - top + 1));
    // The offset is from the tip. For example, with hot spot (4,4) and bounds x 20 to 35, y 0 to
    // 11, the badge is left 16, top -4, width 16, height 12.
    badge.left = left - decorated->xHot;
    badge.top = top - decorated->yHot;
    badge.width = right - left + 1;
    badge.height = bottom - top + 1;
    // A failed encoding gives no badge rather than one without a picture.
    return badge.pictureUrl.empty() ? kwin_script::Badge{} : badge;
}

} // namespace vd
