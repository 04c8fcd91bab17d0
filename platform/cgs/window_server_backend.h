#pragma once
// What the window-server library's entry points do, behind one C++ interface.
//
// The library (libvdwindowserver) turns every C call into one call of the installed backend:
// it checks the arguments, converts its reference-counted objects into vd::Image values and
// back, and keeps the C ownership rules, so a backend deals in plain values only. One backend
// is installed at start-up: the simulated window server (platform/sim/sim_window_server.h) or
// a host backend. A host backend on X11 maps the same effects onto the server's named cursors:
// registering = XFixesSetCursorName plus XFixesChangeCursorByName, the cursor now shown and
// its pixels = XFixesGetCursorImage, the seed = its serial.
//
// Without a backend every entry point fails with kVDErrorNoWindowServer (the connection
// number is then 0, null results stay null).

#include "platform/cgs/cgs_entry_points.h"
#include "platform/geometry.h"
#include "platform/image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd::cgs {

using ConnectionID = std::int32_t;
using Status = std::int32_t; // 0 = success

// A cursor's frames and how they are shown.
struct CursorFrames {
    Size size;                    // points
    Point hotSpot;                // points from the top-left corner
    std::uint64_t frameCount = 0; // as registered (may differ from images.size())
    double frameDuration = 0;     // seconds per frame
    std::vector<Image> images;
};

// What a copy call hands back; `images` absent means: no array at all.
struct CursorCopy {
    Size size;
    Point hotSpot;
    std::uint64_t frameCount = 0;
    double frameDuration = 0;
    std::optional<std::vector<Image>> images;
};

// The pixels of the cursor now on screen.
struct GlobalCursorData {
    std::vector<std::uint8_t> bytes;
    Size size;
    Point hotSpot;
    std::int32_t depth = 0;
    std::int32_t components = 0;
    std::int32_t bitsPerComponent = 0;
    std::int32_t reserved = 0;
};

class WindowServerBackend {
  public:
    virtual ~WindowServerBackend() = default;

    virtual ConnectionID mainConnectionID() = 0;
    // Registers `frames` under `name`; with `instantly`, a cursor now shown under that name
    // shows the new frames at once.
    virtual Status registerCursorWithImages(ConnectionID connection, const std::string& name,
                                            bool setGlobally, bool instantly, const CursorFrames& frames,
                                            std::int32_t& seed) = 0;
    virtual Status registerCursorWithImage(ConnectionID connection, const std::string& name, bool setGlobally,
                                           bool instantly, const Image& image, Size size, Point hotSpot,
                                           std::int32_t& seed) = 0;
    virtual Status copyRegisteredCursorImages(ConnectionID connection, const std::string& name,
                                              CursorCopy& copy) = 0;
    // Makes the cursor registered under `name` the one shown.
    virtual Status setRegisteredCursor(ConnectionID connection, const std::string& name,
                                       std::int32_t& seed) = 0;
    // The first frame of the cursor registered under `name`.
    virtual std::optional<Image> createRegisteredCursorImage(ConnectionID connection, const std::string& name,
                                                             Point& hotSpot) = 0;
    // The name of a numbered built-in cursor.
    virtual std::optional<std::string> cursorNameForSystemCursor(std::int32_t cursorID) = 0;
    virtual void setDockCursorOverride(ConnectionID connection, bool enabled) = 0;
    // Shows the built-in cursor with this number.
    virtual Status setSystemDefinedCursor(ConnectionID connection, std::int32_t cursorID) = 0;
    virtual void setSystemDefinedCursorWithSeed(ConnectionID connection, std::int32_t cursorID,
                                                std::int32_t& seed) = 0;
    virtual Status showCursor(ConnectionID connection) = 0;
    virtual Status hideCursor(ConnectionID connection) = 0;
    virtual Status cursorScale(ConnectionID connection, float& scale) = 0;
    virtual Status setCursorScale(ConnectionID connection, float scale) = 0;
    // Forgets every cursor the connection registered.
    virtual Status unregisterAllCursors(ConnectionID connection) = 0;
    // Shows the core cursor with this number.
    virtual Status setCoreCursor(ConnectionID connection, std::int32_t cursorID) = 0;
    virtual Status setCoreCursorAndReturnSeed(ConnectionID connection, std::int32_t cursorID,
                                              std::int32_t& seed) = 0;
    virtual Status copyCoreCursorImages(ConnectionID connection, std::int32_t cursorID, CursorCopy& copy) = 0;
    virtual Status removeRegisteredCursor(ConnectionID connection, const std::string& name, bool flag) = 0;
    virtual Status globalCursorDataSize(ConnectionID connection, std::int32_t& byteCount) = 0;
    virtual Status globalCursorData(ConnectionID connection, GlobalCursorData& data) = 0;
    // Changes whenever the cursor shown changes.
    virtual std::int32_t currentCursorSeed() = 0;
};

// Installs the backend every entry point forwards to (null uninstalls); returns the one
// installed before. The caller keeps ownership and keeps it alive while installed.
VD_CGS_EXPORT WindowServerBackend* installWindowServerBackend(WindowServerBackend* backend);
VD_CGS_EXPORT WindowServerBackend* installedWindowServerBackend();

// The names under which the library exports its cursor entry points.
inline constexpr std::array<const char*, 22> entryPointNames{
    "CGSMainConnectionID",
    "CGSRegisterCursorWithImages",
    "CGSRegisterCursorWithImage",
    "CGSCopyRegisteredCursorImages",
    "CGSSetRegisteredCursor",
    "CGSCreateRegisteredCursorImage",
    "CGSCursorNameForSystemCursor",
    "CGSSetDockCursorOverride",
    "CGSSetSystemDefinedCursor",
    "CGSSetSystemDefinedCursorWithSeed",
    "CGSShowCursor",
    "CGSHideCursor",
    "CGSGetCursorScale",
    "CGSSetCursorScale",
    "CoreCursorUnregisterAll",
    "CoreCursorSet",
    "CoreCursorSetAndReturnSeed",
    "CoreCursorCopyImages",
    "CGSRemoveRegisteredCursor",
    "CGSGetGlobalCursorDataSize",
    "CGSGetGlobalCursorData",
    "CGSCurrentCursorSeed",
};

} // namespace vd::cgs
