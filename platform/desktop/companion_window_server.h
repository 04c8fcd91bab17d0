#pragma once
// What the window-server backends over a desktop companion have in common (the GNOME Shell
// companion, the KWin script): the program's side of the window-server library
// (platform/cgs/window_server_backend.h) where no X server shows the pointer, so nothing is
// shown by the calls themselves. It keeps what the engine registers:
//   - registering under an identifier keeps the frames; the frames a copy handed out as the
//     theme's own (a baseline) take the registration away again, as on X11;
//   - the decorated registrations together are one badge, named by a key made from their content
//     ("b" and 16 hex digits); no decorated registration is no badge (an empty key);
//   - copies give the registration, else the theme's own cursor for the identifier's main X name
//     (the desktop's theme at its size, read from the theme's files); the cursor "on screen" (its
//     pixels and seed) is the one made current.
// A subclass hears of every change of the registrations (registrationsChanged) and shows them
// through its companion.
//
// Constructing one installs it as the library's backend; the destructor uninstalls it. Main
// thread only.

#include "platform/cgs/window_server_backend.h"
#include "platform/x11/x11_cursor_theme.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vd {

class X11Display;

class CompanionWindowServer : public cgs::WindowServerBackend {
  public:
    struct Host {
        // One line for the program's log; standard error when empty.
        std::function<void(const std::string&)> notice;
        // Shows the user one plain message (heading, explanation).
        std::function<void(const std::string&, const std::string&)> tellUser;
    };

    ~CompanionWindowServer() override;
    CompanionWindowServer(const CompanionWindowServer&) = delete;
    CompanionWindowServer& operator=(const CompanionWindowServer&) = delete;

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

  protected:
    // `display` (for the desktop's cursor theme) must outlive this object; `settings` is the
    // desktop's cursor theme and size; `connection` the one connection this backend answers.
    CompanionWindowServer(X11Display& display, x11cursors::DesktopCursorSettings settings,
                          cgs::ConnectionID connection, Host host);

    // After every change of the registrations, during the engine's call.
    virtual void registrationsChanged() = 0;
    // Gives the library's backend back to the one before (a subclass does it first in its
    // destructor, so that nothing reaches it half gone).
    void uninstall();
    // The badge the decorated registrations make (empty: none).
    std::string badgeKey() const;
    std::optional<cgs::CursorFrames> themeFramesForName(const std::string& name);
    // Runs `work` on the main loop after `delay` seconds, unless this object went first.
    void later(double delay, std::function<void()> work);
    // Says `line` in the log, once for each `key`, until the key is forgotten again.
    void sayOnce(const std::string& key, const std::string& line);

    Host host_;
    std::set<std::string> saidOnce_;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
    x11cursors::X11CursorTheme theme_;
    std::map<std::string, cgs::CursorFrames> registrations_; // by identifier, decorated only
    std::map<std::string, std::string> nameOwners_;          // X name -> identifier

  private:
    cgs::Status check(cgs::ConnectionID connection) const;
    cgs::Status registerFrames(const std::string& identifier, cgs::CursorFrames frames, std::int32_t& seed);
    std::optional<cgs::CursorFrames> framesFor(const std::string& identifier);
    bool isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames);
    cgs::Status show(const std::string& identifier);
    void changed();

    cgs::ConnectionID connection_;
    float scale_ = 1.0f;
    bool dockCursorOverride_ = false;
    std::int32_t seed_ = 1;
    std::string current_ = "com.apple.coregraphics.Arrow";
    std::map<std::string, std::uint64_t> registrationKeys_; // content hash per identifier
    std::map<std::string, cgs::CursorFrames> themeCopies_;  // by X name: what copies handed out
    cgs::WindowServerBackend* previousBackend_ = nullptr;
    QObject timerContext_;
};

} // namespace vd
