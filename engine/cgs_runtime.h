#pragma once
// The binding to the window server's cursor functions, looked up by name at run time, and the
// cursor primitives built on them.
//
// Construction opens the framework files, resolves every function it knows by name and logs
// what it found; afterwards the object is not changed again. A function that is missing stays
// null and every primitive that needs it logs an "unavailable" line and returns false, nothing
// or an empty list. Images returned by the window server are converted to vd::Image values and
// the objects they came in are released; images passed in are wrapped for the call only.

#include "engine/cursor_snapshot.h"
#include "platform/cgs/cgs_entry_points.h"
#include "platform/cgs/symbol_resolver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class CGSRuntime {
  public:
    // One numbered built-in cursor and the identifier the window server gave for it.
    struct SystemCursorEntry {
        std::int32_t id = 0;
        std::string name;
        friend bool operator==(const SystemCursorEntry&, const SystemCursorEntry&) = default;
    };

    // The process-wide binding over the real dynamic linker and the framework files; made on
    // first use, never destroyed.
    static CGSRuntime& shared();
    // The framework files, in the order they are opened.
    static const std::vector<std::string>& defaultLibraryPaths();

    // Opens `libraryPaths` in order through `resolver` (files that do not open are skipped),
    // adds the default handle last and resolves every function.
    CGSRuntime(const cgs::SymbolResolver& resolver, const std::vector<std::string>& libraryPaths);
    CGSRuntime(const CGSRuntime&) = delete;
    CGSRuntime& operator=(const CGSRuntime&) = delete;

    // --- Resolved functions (null when missing) ------------------------------------------
    // Never changed after construction in the program; a test may point a field of its own
    // instance at a stand-in function.
    VDMainConnectionIDProc mainConnectionIDFn = nullptr;
    VDRegisterCursorWithImagesProc registerCursorWithImagesFn = nullptr;
    VDRegisterCursorWithImageProc registerCursorWithImageFn = nullptr;
    VDCopyRegisteredCursorImagesProc copyRegisteredCursorImagesFn = nullptr;
    VDSetRegisteredCursorProc setRegisteredCursorFn = nullptr;
    VDCreateRegisteredCursorImageProc createRegisteredCursorImageFn = nullptr;
    VDCursorNameForSystemCursorProc cursorNameForSystemCursorFn = nullptr;
    VDSetDockCursorOverrideProc setDockCursorOverrideFn = nullptr;
    VDSetSystemDefinedCursorProc setSystemDefinedCursorFn = nullptr;
    VDSetSystemDefinedCursorWithSeedProc setSystemDefinedCursorWithSeedFn = nullptr;
    VDShowCursorProc showCursorFn = nullptr;
    VDHideCursorProc hideCursorFn = nullptr;
    VDGetCursorScaleProc getCursorScaleFn = nullptr;
    VDSetCursorScaleProc setCursorScaleFn = nullptr;
    VDCoreCursorUnregisterAllProc coreCursorUnregisterAllFn = nullptr;
    VDCoreCursorSetProc coreCursorSetFn = nullptr;
    VDCoreCursorSetAndReturnSeedProc coreCursorSetAndReturnSeedFn = nullptr;
    VDCoreCursorCopyImagesProc coreCursorCopyImagesFn = nullptr;
    VDRemoveRegisteredCursorProc removeRegisteredCursorFn = nullptr;
    VDGetGlobalCursorDataSizeProc getGlobalCursorDataSizeFn = nullptr;
    VDGetGlobalCursorDataProc getGlobalCursorDataFn = nullptr;
    VDCurrentCursorSeedProc currentCursorSeedFn = nullptr;
    // The library handles searched, in order; the default handle is always the last.
    std::vector<void*> searchHandles;

    // The connection number (calls through and logs every time); nothing when the function
    // is missing.
    std::optional<std::int32_t> mainConnectionID() const;

    // --- Primitives ----------------------------------------------------------------------------
    std::optional<CursorSnapshot> snapshotCursor(std::int32_t connectionID,
                                                 const std::string& identifier) const;
    std::optional<CursorSnapshot> snapshotCoreCursor(std::int32_t connectionID, std::int32_t cursorID) const;
    // Registers `images` under `identifier` with the size, hot spot and frame values of
    // `snapshot` (its own images are not used).
    bool registerCursor(std::int32_t connectionID, const std::string& identifier,
                        const CursorSnapshot& snapshot, const std::vector<Image>& images, bool setGlobally,
                        bool instantly) const;
    bool setRegisteredCursorNow(std::int32_t connectionID, const std::string& identifier) const;
    bool setSystemDefinedCursor(std::int32_t connectionID, std::int32_t cursorID) const;
    std::optional<std::int32_t> setSystemDefinedCursorWithSeed(std::int32_t connectionID,
                                                               std::int32_t cursorID) const;
    bool setCoreCursor(std::int32_t connectionID, std::int32_t cursorID) const;
    std::optional<std::int32_t> setCoreCursorWithSeed(std::int32_t connectionID, std::int32_t cursorID) const;
    void refreshCursorDisplay(std::int32_t connectionID) const;
    std::optional<float> cursorScale(std::int32_t connectionID) const;
    bool setCursorScale(std::int32_t connectionID, float scale) const;
    void nudgeCursorScale(std::int32_t connectionID) const;
    bool hardResetSystemCursors(std::int32_t connectionID, std::int64_t maxCursorID) const;
    std::vector<std::string> discoverSystemCursorNames(const std::string& token,
                                                       std::int64_t maxCursorID) const;
    std::vector<SystemCursorEntry> discoverSystemCursorEntries(std::int64_t maxCursorID) const;
    // 16 lower-case hexadecimal digits of a 64-bit FNV-1a hash of the on-screen cursor's pixels.
    std::optional<std::string> currentCursorFingerprint(std::int32_t connectionID) const;
    void postSyntheticMouseMovedEvents(int count) const;

    // --- Helpers shared with the cursor controller ------------------------------------------
    // The number of a "com.apple.cursor.<n>" identifier: the last non-empty piece between
    // dots, read as a signed 32-bit decimal number ("+" or "-" allowed, digits only).
    static std::optional<std::int32_t> numberedCursorID(const std::string& identifier);
    // A signed 32-bit decimal number spelled exactly ("+14", "-3", "7"); nothing otherwise.
    static std::optional<std::int32_t> parseInt32(const std::string& text);
    // The NUL-terminated copy of an identifier passed to the window server; nothing when it
    // cannot be made (an identifier with an embedded NUL would name another cursor).
    static std::optional<std::string> cursorNameArgument(const std::string& identifier);
    // 64-bit FNV-1a over bytes.
    static std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t count);

  private:
    // The images of a copied array (non-image elements dropped); releases the array.
    static std::vector<Image> takeImages(VDArrayRef array);
};

} // namespace vd
