#pragma once
// The window server's cursor machinery on an X server: the backend of the window-server
// library (platform/cgs/window_server_backend.h) over one X11Display, with XFixes and Xcursor.
//
// How each effect is made:
//   - registering under an identifier keeps the frames and installs them, at the pixel size
//     the screen wants (x11_cursor_pixels.h), under the X names of the identifier
//     (x11_cursor_names.h) that the desktop's theme shows as the identifier's main name shows
//     it (a theme may give a name of the group another shape, or none: that name is left
//     alone, said once; the shape is compared in the theme that gives the name its picture,
//     reached through inheritance as Xcursor reaches it, at that picture's size: a name the
//     desktop's theme hands on to another theme is that theme's shape, not another one): a new cursor is
//     named first (XFixesSetCursorName), then every cursor with that name, in every client, is changed to it
//     (XFixesChangeCursorByName); busy names are never given anything but the theme's own; an identifier
//     without X names is only kept;
//   - registering the very frames a copy handed out for an identifier (the theme's own, as a
//     baseline capture has them) puts the theme's own cursor back under each of its X names:
//     each name its own picture, every frame with its delay, at the desktop's size;
//   - copying gives the registered frames, else the theme's own cursor for the identifier's
//     main X name (the core cursor font's glyph where there is no theme);
//   - making current defines the root window's cursor: the cursor now installed under the
//     identifier's main X name; core and numbered built-in cursors go by their X names too.
//     Making the undecorated arrow current gives the root window back what it had when this
//     object was made (no cursor of its own when it had none); while it shows another, what it
//     had is kept in its property "_VAVEDOZAVEDAVI_ROOT_CURSOR" (a run after a kill reads it). The
//     root window's cursor is given as an XInput 2 device cursor of the master pointer too, and
//     given again whenever its name is installed anew: a window manager may hold the root
//     window's cursor as a device cursor (openbox does), which overrides the root window's own
//     for the desktop and every window that inherits it and which no change by name reaches.
//     Whether one does cannot be asked; it is seen when the root window is first given a cursor
//     with the pointer over it (then only a window manager that does gets the device cursor),
//     and assumed otherwise. Giving the root window back what it had gives the device cursor the
//     same (none when it had none). Making current several times in one turn of the main loop
//     shows the last one only: the root window is given its cursor when something next reads
//     what the screen shows or changes it otherwise, or on the next turn, so that a sweep
//     through the built-in cursors that ends on the arrow shows the arrow and nothing else;
//   - a client that gives its windows their cursors as device cursors (GTK 3 does) keeps
//     showing the cursor a window had until it gives it again, which it does when the pointer
//     enters the window: after installing, where the pointer shows a still cursor under a name
//     this object installed but another picture, the pointer is made to leave and enter the
//     window under it (refreshHeldClientCursor());
//   - a cursor without a name that shows the theme's arrow (a window manager that does not
//     name its cursors: i3's title bars and bar) cannot be reached by name: said once;
//   - cursors that appear later under a decorated name (a client started afterwards loads
//     "left_ptr" from the theme) are seen through XFixes cursor notify events when shown and
//     given the decoration again by name, at most once a second per name (another client
//     installing its own cursors under the same names is said, not fought);
//   - a client may load its cursors at another size than the desktop's (its own XCURSOR_SIZE):
//     the size is seen when such a cursor under a decorated name is first shown (the theme's
//     picture of that size), said once, and the name's decoration and the theme's own given
//     back under it are made at that size from then on (for every client: a change by name
//     reaches every cursor of that name). The sizes are kept on the root window (property
//     "_VAVEDOZAVEDAVI_CLIENT_CURSOR_SIZES") for the cursor keeper and later runs, and forgotten
//     when the desktop's theme or size changes;
//   - the desktop's cursor theme and size are the root window's resources (x11_cursor_theme.h),
//     followed when they change;
//   - hiding and showing use XFixesHideCursor / XFixesShowCursor on the root window;
//   - the cursor scale multiplies the pixel size of registered cursors, which are installed
//     again at the next call after a change that is not about the scale (so that a change away
//     and straight back, as a redraw nudge does, installs nothing);
//   - unregistering all forgets the registrations and installs the theme's cursor under every
//     X name this object installed. The first time it does so under every X name of the table
//     when an earlier run may have left its cursors (also one that was killed): the root
//     window's property "_VAVEDOZAVEDAVI_CURSORS_CHANGED", set before the first change and
//     deleted once the theme's own are back (clearChangeMark(), by the cursor keeper), says so;
//   - the pixels of the cursor on screen and the seed come from XFixesGetCursorImage (the
//     seed is its cursor serial; seeds handed out by registering are the last one read; a
//     serial that cannot be read is no new seed: the last one read is given again), read only
//     when this object sent something since that may change what the screen shows; otherwise
//     the serial is the one the last cursor notify event gave (a change by another client comes
//     as one) and the pixels those last read;
//   - every content is uploaded once and held by the server (x11_server_cursors.h): a switch
//     back to a language makes its cursors there and installs them by name; conversions to
//     pixels are remembered for a few sets;
//   - where the XKB group decides the language (setSwitchAheadCondition()), what each keyboard
//     layout showed is recorded (x11_layout_records.h), and on the XKB event of a group switch
//     the new layout's cursors are installed from what the server holds before anyone else
//     hears of the event: the name on screen first, in a flush of its own, then the rest in
//     one. The program's apply that follows finds them in place. To that apply the switch is
//     its own: until its first call that changes cursors (or the next turn of the main loop),
//     the seed and the pixels on screen are told as they were before the switch. When no such
//     call comes by the next turn of the main loop (the program found nothing changed), the
//     names show its registrations again;
//
// Installed cursors stay in the X server after this process ends: whatever is installed when
// it exits (or is killed) is what every client keeps showing. The program's cursor guardian
// (x11_cursor_guardian.h), started from setBeforeFirstChange(), puts the theme's own back when
// the program ends without doing so itself.
//
// A display that goes away makes every call fail with kVDErrorNoWindowServer (connection
// number 0); nothing is sent any more. Calls naming another connection fail with
// kVDErrorInvalidConnection, unknown names with kVDErrorNotFound, bad numbers or frames with
// kVDErrorIllegalArgument.
//
// Constructing one installs it as the library's backend; the destructor uninstalls it (when it
// is still the one installed). Main thread only.

#include "platform/cgs/window_server_backend.h"
#include "platform/x11/x11_cursor_theme.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_layout_records.h"
#include "platform/x11/x11_server_cursors.h"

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

class X11WindowServer final : public cgs::WindowServerBackend {
  public:
    // What the backend needs of its host besides the display.
    struct Host {
        // Now, in seconds (for the once-a-second limit); a steady clock when empty.
        std::function<double()> now;
        // One line for the program's log; standard error when empty.
        std::function<void(const std::string&)> notice;
        // Runs `work` on the main loop after `delay` seconds (a re-install held back by the
        // once-a-second limit); without it, the next sight of the cursor does it.
        std::function<void(double delay, std::function<void()> work)> after;
        // Runs after the desktop's cursor theme or size changed (the new theme is in use).
        std::function<void()> themeChanged;
    };

    // `display` must outlive this object.
    explicit X11WindowServer(X11Display& display, Host host = {});
    ~X11WindowServer() override;
    X11WindowServer(const X11WindowServer&) = delete;
    X11WindowServer& operator=(const X11WindowServer&) = delete;

    // Whether the server has what this backend needs (XFixes 2 or later).
    bool isUsable() const { return isUsable_; }
    // Pixels per point of the screen's cursor theme.
    double pixelsPerPoint() const { return theme_.pixelsPerPoint(); }
    const x11cursors::DesktopCursorSettings& desktopCursorSettings() const { return theme_.settings(); }
    // How many frames the cursor this object installed under the X name `name` has (0: none).
    std::size_t installedFrameCount(const std::string& name) const {
        const auto it = namedCursors_.find(name);
        return it == namedCursors_.end() || !it->second.cursor ? 0 : it->second.frameCount;
    }
    // What the X server holds of the cursors installed (each content once).
    const x11cursors::X11ServerCursors& serverCursors() const { return serverCursors_; }
    // Whether the root window's cursor is given as a device cursor too (see above).
    bool usesRootDeviceCursor() const { return rootDevice_ != RootDevice::none; }
    // Where the pointer shows a still cursor that this object installed under its name, yet
    // another picture (a client's device cursor that holds an earlier cursor), has the pointer
    // leave and enter the window under it, so that the client gives its cursor again (done on
    // its own after each install while the host can run delayed work).
    void refreshHeldClientCursor();
    // Leaves the cursors installed under names to the X server when this object goes (a keeper
    // connection, x11_cursor_keeper.h): nothing is freed.
    void leaveCursorsInServer();
    // Says on the root window that no name shows a cursor of ours any more (after a reset).
    void clearChangeMark();
    // Runs once, just before this object first sends anything that changes a cursor (the
    // program starts its cursor guardian there: after the one-copy claim, before any change).
    void setBeforeFirstChange(std::function<void()> work) { beforeFirstChange_ = std::move(work); }
    // Asked on every XKB group switch and every install: whether the XKB group alone decides
    // the language now (see above). Without it nothing is installed ahead.
    void setSwitchAheadCondition(std::function<bool()> condition) {
        switchAheadCondition_ = std::move(condition);
    }
    // How many keyboard layouts have a record of what they show (for tests).
    std::size_t layoutRecordCount() const { return layoutRecords_ ? layoutRecords_->recordCount() : 0; }
    // Reads the desktop's theme and size again and follows a change (done on its own when the
    // root window's resources change); true when they changed.
    bool followDesktopCursorSettings();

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
    // One of our cursor resources, freed with this object (the server keeps the cursor itself
    // while windows or other clients' names refer to it).
    struct CursorDeleter {
        X11Display* display;
        void operator()(void* cursor) const;
    };
    using OwnedCursor = std::unique_ptr<void, CursorDeleter>;

    // What this process last installed under an X name: its own cursor carrying the name
    // (after a change by name every cursor with that name is the installed one) and what it
    // shows (nothing when not installed by us, only named).
    struct NamedCursor {
        OwnedCursor cursor;
        x11cursors::X11ServerCursors::Use content; // keeps what it shows held in the server
        std::optional<std::uint64_t> contentKey;
        bool isDecoration = false;       // shows a registration, not the theme's own
        std::uint64_t firstFrameKey = 0; // what the screen shows of it (see screenKey)
        double lastReinstall = -1e9;
        bool hasReportedFight = false;
        bool isReinstallPending = false;
        std::size_t frameCount = 0;
    };
    // The cursor on screen as last read: its serial, size, hot spot, first frame (0xAARRGGBB)
    // and the key of what it shows (see screenKey).
    struct ShownPicture {
        std::int32_t serial = 0;
        int width = 0;
        int height = 0;
        int xHot = 0;
        int yHot = 0;
        unsigned long nameAtom = 0;
        std::vector<std::uint32_t> argb;
        std::uint64_t key = 0;
    };
    // What the root window had when this object was made.
    enum class RootCursor { undefined, named, unknown };
    // Whether a device cursor of the master pointer holds the root window's cursor.
    enum class RootDevice { unknown, held, none };

    cgs::Status check(cgs::ConnectionID connection) const;
    // check(), then installs the registrations at the requested scale if it changed since and,
    // unless `keepsRootHeld` (a call that makes a cursor current), gives the root window the
    // cursor made current last.
    cgs::Status ready(cgs::ConnectionID connection, bool keepsRootHeld = false);
    // ready() for a call that changes cursors: what a switch made ahead held back is told again.
    cgs::Status changing(cgs::ConnectionID connection, bool keepsRootHeld = false);
    void applyPendingScale();
    bool isLost() const { return display_.isLost(); }
    // Pixels with the keys of their content and of what the screen shows of them, worked out
    // once. The pixels themselves may be gone while the server holds the content.
    struct KeyedPixels {
        std::shared_ptr<const x11cursors::PixelCursor> pixels;
        std::uint64_t contentKey = 0;
        std::uint64_t screenKey = 0;
        std::size_t frameCount = 0;
        explicit operator bool() const { return frameCount > 0; }
    };
    static KeyedPixels keyed(std::shared_ptr<const x11cursors::PixelCursor> pixels);
    // Frames at the pixel size the screen wants now; empty when they cannot be shown.
    // `sizeFactor` times that for a name clients show at another size (sizeFactor()).
    KeyedPixels pixelsOf(const cgs::CursorFrames& frames, double sizeFactor = 1.0);
    // The size clients show `name` at over the desktop's (1 unless one was seen, see above).
    double sizeFactor(const std::string& name) const;
    // Takes the size of the theme's picture a client shows under `name`.
    void learnClientSize(const std::string& name, const ShownPicture& shown);
    void readClientSizes();
    void recordClientSizes();
    // The theme's own pixels for `name` (X11CursorTheme::exact), keyed; empty when it has none.
    const KeyedPixels& themePixels(const std::string& name);
    // Installs `pixels` under the X name `name`; unless `force`, not when it shows them already.
    void install(const std::string& name, const KeyedPixels& pixels, bool force, bool isDecoration = false);
    // What `name` shows now goes into the current layout's record, where the group decides.
    void noteInLayoutRecord(const std::string& name, const NamedCursor& named);
    bool isSwitchAheadAllowed() const { return switchAheadCondition_ && switchAheadCondition_(); }
    // From the XKB event of a group switch: the new layout's record installed.
    void switchAhead(const x11cursors::X11LayoutRecords::Record& record);
    // No call followed a switch made ahead: its names show the registrations again.
    void revertSwitchAhead();
    // Puts the theme's own cursor for `name` back (nothing when the theme has none).
    void installThemeOwn(const std::string& name, bool force);
    // Whether `name` may show the decoration of its group's main name `mainName` (not when the
    // theme has no such cursor or gives it another shape: then it is added to `leftAlone`).
    bool mayDecorate(const std::string& name, const std::string& mainName,
                     std::vector<std::string>& leftAlone);
    // Whether the theme shows `name` as `mainName`'s shape (worked out once per theme).
    bool isSameShape(const std::string& name, const std::string& mainName);
    std::string themeText() const;
    // Whether `frames` are what a copy handed out as the theme's own for `mainName`.
    bool isThemeOwn(const std::string& mainName, const cgs::CursorFrames& frames);
    void sayOnce(const std::string& key, const std::string& line);
    double now() const;
    // The root window: what it had, and the cursor shown on it now.
    void detectRootCursor();
    void defineRoot(unsigned long cursor, const std::string& name);
    // Making current held for the end of the turn (the display's delivery round, which the main
    // loop ends every turn with; at once without a host that runs delayed work): `name`'s
    // cursor, or what the root window had (`isRootRestore`). commitRoot() gives it now.
    void holdRoot(bool isRootRestore, const std::string& name);
    void commitRoot();
    // Keeps what the root window had on the root window itself while it shows our cursor, so
    // that a run after a kill still knows; deleted once it has its own again.
    void recordRoot(bool isGiven);
    void restoreRoot();
    // After `cursor` was installed under `name`: the root window's device cursor follows it.
    void followRootName(const std::string& name, unsigned long cursor);
    // Just after the root window was given the cursor installed under `name`: whether it shows.
    void detectRootDeviceCursor(const std::string& name);
    void giveRootDeviceCursor(unsigned long cursor);
    void scheduleHeldCursorCheck();
    bool isPointerOverRoot();
    // Whether the screen shows one of the cursors this object installed (only decorations when
    // `decorationsOnly`).
    bool isOurPicture(std::uint64_t key, bool decorationsOnly = false) const;
    void onCursorShown(unsigned long serial, unsigned long nameAtom, unsigned long requestSerial);
    void reinstallByName(const std::string& name, NamedCursor& cursor);
    // Says once when the screen shows the theme's arrow as a cursor without a name (which no
    // change by name reaches).
    void sayIfUnnamedArrow(unsigned long serial);
    void onRootPropertyChanged(unsigned long atom);
    std::string atomName(unsigned long atom);
    // Our cursor carrying `name`: the one installed, else the theme's, named for the occasion.
    unsigned long cursorNamed(const std::string& name);
    // Installs a registration under every X name of its identifier.
    cgs::Status registerFrames(const std::string& identifier, cgs::CursorFrames frames, std::int32_t& seed);
    // The frames an identifier stands for: its registration, else the theme's.
    std::optional<cgs::CursorFrames> framesFor(const std::string& identifier);
    std::optional<cgs::CursorFrames> themeFramesForName(const std::string& name);
    // Makes the identifier's cursor the root window's.
    cgs::Status showIdentifier(const std::string& identifier);
    cgs::Status showName(const std::string& name);
    // The X name core cursor `cursorID` shows, or the status that stops its use (no connection,
    // an id out of range, none known).
    cgs::Status coreCursorName(cgs::ConnectionID connection, std::int32_t cursorID, const std::string*& name);
    void reinstallRegistrations();
    void selectRootEvents();
    // Sends what is buffered; kVDErrorNoWindowServer when the connection turned out lost.
    cgs::Status sent();
    // The serial now into `seed`; kVDErrorNoWindowServer when it cannot be read.
    cgs::Status withSerial(std::int32_t& seed);
    // The cursor serial now, or nothing when it cannot be read (see ShownPicture).
    std::optional<std::int32_t> readSerial();
    // Something was sent that may change the cursor on screen: the next serial is read.
    // Also the one place that runs the work set with setBeforeFirstChange().
    void touchShown();
    // Reads the cursor on screen (one round trip with its pixels); null when it cannot be read.
    const ShownPicture* readShown();
    // Takes the cursor notify events that have arrived (without waiting or taking them from
    // the queue): the last one tells the serial now.
    void catchUpWithEvents();
    void noteShownSerial(unsigned long cursorSerial, unsigned long requestSerial);
    static void deliverCopy(const cgs::CursorFrames& frames, cgs::CursorCopy& copy);

    X11Display& display_;
    Host host_;
    // Before the theme, which reports through sayOnce: lines said while this object is made
    // (before the program's log is set up) wait for the first ask for the main connection.
    std::set<std::string> saidOnce_;
    bool isConstructed_ = false;
    std::vector<std::string> deferredNotices_;
    x11cursors::X11CursorTheme theme_;
    x11cursors::X11ServerCursors serverCursors_; // before every cursor that uses what it holds
    bool isUsable_ = false;
    cgs::ConnectionID connection_ = 0;
    float scale_ = 1.0f;          // requested
    float installedScale_ = 1.0f; // the registrations are installed at
    bool dockCursorOverride_ = false;
    // The cursor on screen: its serial, known from the last read or a later cursor notify
    // event (events of requests older than the read say nothing new), and the pixels last read.
    // Only while nothing was sent since that may change it is the serial known without asking;
    // a change by anyone else comes as a cursor notify event.
    std::int32_t lastSerial_ = 0;
    unsigned long serialKnownAt_ = 0; // request number the serial was known at
    bool isShownStale_ = true;
    int cursorNotifyType_ = 0; // 0: not listened to
    std::optional<ShownPicture> shown_;
    std::optional<ShownPicture> beforeSwitchAhead_; // see switchAhead()
    std::vector<std::string> aheadOfApply_;         // names switched ahead, no call since
    bool isNotingSuspended_ = false;
    unsigned long shownNameAtom_ = 0; // the name of the cursor on screen, as last read or told
    std::map<std::string, cgs::CursorFrames> registrations_; // by identifier
    std::map<std::string, std::string> nameOwners_;          // X name -> identifier shown under it
    std::map<std::string, NamedCursor> namedCursors_;        // by X name (or identifier without one)
    struct MadePixels {
        cgs::CursorFrames frames;
        float scale;
        KeyedPixels pixels;
    };
    std::deque<MadePixels> recentPixels_;            // most recently used first
    std::map<std::string, KeyedPixels> themePixels_; // by X name
    std::map<std::string, int> clientSizes_; // X name -> the size clients show it at, not the desktop's
    unsigned long clientSizesAtom_ = 0;
    std::map<std::string, bool> sameShapes_;               // by X name and main name
    std::map<std::string, cgs::CursorFrames> themeCopies_; // by X name: what copies handed out
    RootCursor rootOriginal_ = RootCursor::unknown;
    std::string rootOriginalName_ = "left_ptr";
    unsigned long rootShown_ = 0; // our cursor defined on the root window, 0: its own
    std::string rootShownName_;   // the X name of that cursor
    struct HeldRoot {
        bool isRestore = false;
        std::string name;
    };
    std::optional<HeldRoot> heldRoot_; // made current, not yet given (holdRoot())
    RootDevice rootDevice_ = RootDevice::unknown;
    bool isRootDeviceGiven_ = false; // by this object or an earlier run
    unsigned long rootDeviceAtom_ = 0;
    unsigned long heldCursorWindow_ = 0; // see refreshHeldClientCursor(), 0: not made yet
    bool isHeldCursorCheckPending_ = false;
    unsigned long rootRecordAtom_ = 0;
    unsigned long changeMarkAtom_ = 0;
    bool isChangeMarked_ = false;        // the property says our cursors may show
    bool mayShowEarlierChanges_ = false; // an earlier run's, until the first reset
    bool isRootRecorded_ = false;
    int deviceCursorPointer_ = 0;        // XInput 2 master pointer, 0: no XInput 2
    std::set<unsigned long> ourSerials_; // cursor serials seen showing our decorations
    std::map<unsigned long, std::string> atomNames_;
    unsigned long resourceManagerAtom_ = 0;
    std::vector<std::uint64_t> handlerTokens_;
    std::function<void()> beforeFirstChange_;
    std::function<bool()> switchAheadCondition_;
    std::unique_ptr<x11cursors::X11LayoutRecords> layoutRecords_; // after serverCursors_
    cgs::WindowServerBackend* previousBackend_ = nullptr;
    // Delayed work holds this weakly; it expires with this object.
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace vd
