/*
 * Binds the macOS window server's cursor functions at run time by symbol name, and wraps each one
 * in a method that checks the function was found, makes the call and logs the result. The
 * constructor opens the listed libraries, adds the default handle last and fills every function
 * pointer once; after that the methods only read those pointers. A method whose function is
 * missing returns false, nothing or an empty list instead of calling. Capture turns a cursor
 * identifier into a CursorSnapshot, and registration and activation send a snapshot's geometry and
 * images back. Most methods take, as their first argument, the connection ID that
 * mainConnectionID() reports.
 */
#include "engine/cgs_runtime.h"

#include "app/app_log.h"
#include "engine/number_format.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <set>

namespace vd {

namespace {

// Identifiers that start with this prefix and end in a number are also tried through the numbered
// core-cursor path in snapshotCursor.
constexpr const char* kNumberedCursorPrefix = "com.apple.cursor.";
// Used as the error code when an identifier cannot be passed as a C string, so that case is logged
// and handled like a failed call.
constexpr std::int32_t kNameCopyFailed = -1;
// Highest core cursor ID that hardResetSystemCursors sets. The bound is inclusive, so a full reset
// makes 45 set calls (IDs 0 to 44).
constexpr std::int64_t kMaxCoreCursorID = 44;
// Upper limit on the frame count passed to multi-image registration, applied after the count is
// capped at the number of images.
constexpr std::uint64_t kMaxRegisteredFrames = 24;
// The scale range that setCursorScale clamps to and that nudgeCursorScale stays inside.
constexpr float kMinCursorScale = 0.5f;
constexpr float kMaxCursorScale = 16.0f;
// How far nudgeCursorScale moves the scale before restoring it.
constexpr float kNudgeStep = 0.3f;

// Gives the literal words used in the log lines, not 1 and 0.
const char* boolText(bool value) {
    return value ? "true" : "false";
}

std::string sizeText(VDSize size) {
    return formatDouble(size.width) + "x" + formatDouble(size.height);
}

std::string pointText(double x, double y) {
    return "(" + formatDouble(x) + "," + formatDouble(y) + ")";
}

// Copies the platform's size and point values into the snapshot's own fields, in the order size,
// hot spot, frame count, frame duration, images.
CursorSnapshot makeSnapshot(VDSize size, VDPoint hotSpot, std::uint64_t frameCount, double frameDuration,
                            std::vector<Image> images) {
    return {{size.width, size.height}, {hotSpot.x, hotSpot.y}, frameCount, frameDuration, std::move(images)};
}

// The first name of `names` that some handle knows, trying every handle for a name before
// going on to the next name.
void* lookUp(const cgs::SymbolResolver& resolver, const std::vector<void*>& handles,
             std::initializer_list<const char*> names) {
    // The name loop is the outer loop, so an earlier name found in the last handle wins over a
    // later name found in the first handle. For example, a "CGS…" symbol anywhere is preferred to
    // an "SLS…" one.
    for (const char* name : names)
        for (void* handle : handles)
            if (void* symbol = resolver.findSymbol(handle, name))
                return symbol;
    // Null when no handle knows any of the names. The field then stays null, and every method that
    // needs it takes its "unavailable" branch.
    return nullptr;
}

// Stores the found symbol as the field's function-pointer type. The field's declared signature is
// the only thing that decides how the call is made.
template <typename Function>
void resolve(Function& field, const cgs::SymbolResolver& resolver, const std::vector<void*>& handles,
             std::initializer_list<const char*> names) {
    field = reinterpret_cast<Function>(lookUp(resolver, handles, names));
}

} // namespace

// --- Binding ---------------------------------------------------------------------------------

CGSRuntime& CGSRuntime::shared() {
    // Created on the first call and never deleted, so the shared instance stays usable for the
    // whole life of the process, including during static destruction.
    static CGSRuntime* const instance = new CGSRuntime(cgs::dynamicLinker(), defaultLibraryPaths());
    return *instance;
}

// Tried in this order. A path that fails to open is simply left out of the search.
const std::vector<std::string>& CGSRuntime::defaultLibraryPaths() {
    static const std::vector<std::string> paths{
        "/System/Library/PrivateFrameworks/SkyLight.framework/Versions/Current/SkyLight",
        "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight",
        "/System/Library/Frameworks/CoreGraphics.framework/Versions/Current/CoreGraphics",
        "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics",
    };
    return paths;
}

CGSRuntime::CGSRuntime(const cgs::SymbolResolver& resolver, const std::vector<std::string>& libraryPaths) {
    // Only libraries that open are kept, in list order, so symbols are searched in the explicit
    // libraries before the default handle added next.
    for (const auto& path : libraryPaths)
        if (void* handle = resolver.openLibrary(path))
            searchHandles.push_back(handle);
    // The default handle is always added last, so it is searched even when none of the library
    // paths opened.
    searchHandles.push_back(resolver.defaultHandle());

    const auto& h = searchHandles;
    // Each function is listed under its older and newer prefix. The first name wins, as lookUp
    // describes.
    resolve(mainConnectionIDFn, resolver, h, {"CGSMainConnectionID", "SLSMainConnectionID"});
    resolve(registerCursorWithImagesFn, resolver, h,
            {"CGSRegisterCursorWithImages", "SLSRegisterCursorWithImages"});
    resolve(registerCursorWithImageFn, resolver, h,
            {"CGSRegisterCursorWithImage", "SLSRegisterCursorWithImage"});
    resolve(copyRegisteredCursorImagesFn, resolver, h,
            {"CGSCopyRegisteredCursorImages", "SLSCopyRegisteredCursorImages"});
    resolve(setRegisteredCursorFn, resolver, h, {"CGSSetRegisteredCursor", "SLSSetRegisteredCursor"});
    resolve(createRegisteredCursorImageFn, resolver, h,
            {"CGSCreateRegisteredCursorImage", "SLSCreateRegisteredCursorImage"});
    resolve(cursorNameForSystemCursorFn, resolver, h,
            {"CGSCursorNameForSystemCursor", "SLSCursorNameForSystemCursor"});
    resolve(setDockCursorOverrideFn, resolver, h, {"CGSSetDockCursorOverride", "SLSSetDockCursorOverride"});
    resolve(setSystemDefinedCursorFn, resolver, h,
            {"CGSSetSystemDefinedCursor", "SLSSetSystemDefinedCursor"});
    resolve(setSystemDefinedCursorWithSeedFn, resolver, h,
            {"CGSSetSystemDefinedCursorWithSeed", "SLSSetSystemDefinedCursorWithSeed"});
    resolve(showCursorFn, resolver, h, {"CGSShowCursor", "SLSShowCursor"});
    resolve(hideCursorFn, resolver, h, {"CGSHideCursor", "SLSHideCursor"});
    resolve(getCursorScaleFn, resolver, h, {"CGSGetCursorScale", "SLSGetCursorScale"});
    resolve(setCursorScaleFn, resolver, h, {"CGSSetCursorScale", "SLSSetCursorScale"});
    resolve(coreCursorUnregisterAllFn, resolver, h, {"CoreCursorUnregisterAll"});
    resolve(coreCursorSetFn, resolver, h, {"CoreCursorSet"});
    resolve(coreCursorSetAndReturnSeedFn, resolver, h, {"CoreCursorSetAndReturnSeed"});
    resolve(coreCursorCopyImagesFn, resolver, h, {"CoreCursorCopyImages"});
    resolve(removeRegisteredCursorFn, resolver, h,
            {"CGSRemoveRegisteredCursor", "SLSRemoveRegisteredCursor"});
    resolve(getGlobalCursorDataSizeFn, resolver, h,
            {"CGSGetGlobalCursorDataSize", "SLSGetGlobalCursorDataSize"});
    resolve(getGlobalCursorDataFn, resolver, h, {"CGSGetGlobalCursorData", "SLSGetGlobalCursorData"});
    resolve(currentCursorSeedFn, resolver, h, {"CGSCurrentCursorSeed", "SLSCurrentCursorSeed"});

    // Reports which symbols were found. A feature that needs two functions, such as scale or
    // coreReset, shows true only when both resolved.
    const auto has = [](auto fn) { return fn != nullptr; };
    AppLog::info(std::string("CGSRuntime initialized. handles=") + std::to_string(searchHandles.size()) +
                 " main=" + boolText(has(mainConnectionIDFn)) +
                 " register=" + boolText(has(registerCursorWithImagesFn)) +
                 " registerSingle=" + boolText(has(registerCursorWithImageFn)) +
                 " copy=" + boolText(has(copyRegisteredCursorImagesFn)) +
                 " set=" + boolText(has(setRegisteredCursorFn)) +
                 " createImage=" + boolText(has(createRegisteredCursorImageFn)) +
                 " cursorName=" + boolText(has(cursorNameForSystemCursorFn)) +
                 " dockOverride=" + boolText(has(setDockCursorOverrideFn)) +
                 " systemSet=" + boolText(has(setSystemDefinedCursorFn)) +
                 " systemSetSeed=" + boolText(has(setSystemDefinedCursorWithSeedFn)) +
                 " show=" + boolText(has(showCursorFn)) + " hide=" + boolText(has(hideCursorFn)) +
                 " scale=" + boolText(has(getCursorScaleFn) && has(setCursorScaleFn)) +
                 " coreReset=" + boolText(has(coreCursorUnregisterAllFn) && has(coreCursorSetFn)) +
                 " coreSetSeed=" + boolText(has(coreCursorSetAndReturnSeedFn)) +
                 " coreCopy=" + boolText(has(coreCursorCopyImagesFn)) +
                 " removeRegistered=" + boolText(has(removeRegisteredCursorFn)) +
                 " globalData=" + boolText(has(getGlobalCursorDataSizeFn) && has(getGlobalCursorDataFn)) +
                 " currentSeed=" + boolText(has(currentCursorSeedFn)));
}

// Returns nothing only when the function is missing. The ID the function returns is passed on
// without any check.
std::optional<std::int32_t> CGSRuntime::mainConnectionID() const {
    if (!mainConnectionIDFn) {
        AppLog::error("Failed to resolve mainConnectionID");
        return std::nullopt;
    }
    const std::int32_t connection = mainConnectionIDFn();
    AppLog::debug("mainConnectionID=" + std::to_string(connection));
    return connection;
}

// --- Helpers ---------------------------------------------------------------------------------

std::optional<std::int32_t> CGSRuntime::parseInt32(const std::string& text) {
    // Accepts an optional sign followed by one or more decimal digits, with nothing else. For
    // example, "+" and "" give nothing, and so does "12a".
    std::size_t index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-'))
        negative = text[index++] == '-';
    if (index == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; index < text.size(); ++index) {
        const char c = text[index];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Stops as soon as the magnitude exceeds 2147483648, so a long digit string cannot
        // overflow the 64-bit accumulator. That one extra value is let through so that
        // "-2147483648" parses.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // This is where "2147483648" without a minus sign is rejected, after the sign has been
    // applied.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> CGSRuntime::numberedCursorID(const std::string& identifier) {
    // Only identifiers with the numbered prefix take this path. For example, "com.apple.cursor.12"
    // gives 12.
    if (identifier.rfind(kNumberedCursorPrefix, 0) != 0)
        return std::nullopt;
    // Trailing dots are skipped, so "com.apple.cursor.12.." still yields "12". "com.apple.cursor."
    // yields its last word "cursor", which does not parse, so the result is nothing.
    const auto end = identifier.find_last_not_of('.');
    if (end == std::string::npos)
        return std::nullopt;
    const auto dot = identifier.rfind('.', end);
    // Takes the characters after the last dot, up to and including `end`. For
    // "com.apple.cursor.a.5" that is "5", which gives 5.
    const std::string last = identifier.substr(dot == std::string::npos ? 0 : dot + 1, end - dot);
    return parseInt32(last);
}

std::optional<std::string> CGSRuntime::cursorNameArgument(const std::string& identifier) {
    // c_str() would cut the name at an embedded NUL, so such an identifier gets no argument at all
    // rather than a shortened one. Callers then report kNameCopyFailed.
    if (identifier.find('\0') != std::string::npos)
        return std::nullopt;
    return std::string(identifier);
}

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime.
// currentCursorFingerprint formats the result as hex.
std::uint64_t CGSRuntime::fnv1a64(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::vector<Image> CGSRuntime::takeImages(VDArrayRef array) {
    // The array is held by the OwnedRef for this scope. Callers pass in the array they received
    // from a copy call and do not release it afterwards, while their failure paths release it
    // themselves.
    const cgs::OwnedRef<VDArrayRef> owned(array);
    std::vector<Image> images;
    const VDIndex count = VDArrayGetCount(array);
    for (VDIndex i = 0; i < count; ++i) {
        const VDTypeRef element = VDArrayGetValueAtIndex(array, i);
        // Elements that are not images are skipped, so the result can be shorter than the array,
        // or empty. Both callers treat an empty result as a failed capture.
        if (VDGetTypeID(element) != VDImageGetTypeID())
            continue;
        if (const Image* image = cgs::imageOf(element))
            images.push_back(*image);
    }
    return images;
}

// --- Capture -----------------------------------------------------------------------------------

std::optional<CursorSnapshot> CGSRuntime::snapshotCursor(std::int32_t connectionID,
                                                         const std::string& identifier) const {
    // The numbered core-cursor copy is tried first. Only when it fails, or the identifier is not
    // numbered, does capture fall back to the registered-cursor copy.
    if (const auto cursorID = numberedCursorID(identifier)) {
        if (auto snapshot = snapshotCoreCursor(connectionID, *cursorID)) {
            AppLog::debug("snapshotCursor via CoreCursorCopyImages for " + identifier);
            return snapshot;
        }
    }
    if (!copyRegisteredCursorImagesFn) {
        AppLog::error("snapshotCursor unavailable: copyRegisteredCursorImagesFn is nil");
    } else {
        VDSize size{0, 0};
        VDPoint hotSpot{0, 0};
        std::uint64_t frameCount = 0;
        double frameDuration = 0;
        VDArrayRef array = nullptr;
        // Stays at kNameCopyFailed when the identifier contains a NUL, so that case is logged as a
        // miss without making the call.
        std::int32_t code = kNameCopyFailed;
        if (const auto name = cursorNameArgument(identifier))
            code = copyRegisteredCursorImagesFn(connectionID, name->c_str(), &size, &hotSpot, &frameCount,
                                                &frameDuration, &array);
        if (code != 0 || !array) {
            VDRelease(array);
            AppLog::debug("snapshotCursor registered copy miss for " + identifier +
                          ": error=" + std::to_string(code));
        } else {
            auto images = takeImages(array);
            // A successful call whose array holds no images is logged as a warning and ends in the
            // final failure below.
            if (images.empty()) {
                AppLog::warn("snapshotCursor failed for " + identifier + ": empty registered image array");
            } else {
                AppLog::debug("snapshotCursor ok for " + identifier + ": size=" + sizeText(size) +
                              " frames=" + std::to_string(frameCount) +
                              " images=" + std::to_string(images.size()));
                return makeSnapshot(size, hotSpot, frameCount, frameDuration, std::move(images));
            }
        }
    }
    // Reached when the registered copy is unavailable, misses, or returns no images.
    AppLog::warn("snapshotCursor failed for " + identifier + ": no registered/core snapshot available");
    return std::nullopt;
}

std::optional<CursorSnapshot> CGSRuntime::snapshotCoreCursor(std::int32_t connectionID,
                                                             std::int32_t cursorID) const {
    // Returns nothing without logging, because snapshotCursor falls back to the registered path
    // and logs there.
    if (!coreCursorCopyImagesFn)
        return std::nullopt;
    VDArrayRef array = nullptr;
    VDSize size{0, 0};
    VDPoint hotSpot{0, 0};
    std::uint64_t frameCount = 0;
    double frameDuration = 0;
    const std::int32_t code =
        coreCursorCopyImagesFn(connectionID, cursorID, &array, &size, &hotSpot, &frameCount, &frameDuration);
    const std::string id = std::to_string(cursorID);
    if (code != 0 || !array) {
        VDRelease(array);
        AppLog::debug("snapshotCoreCursor failed for id=" + id + ": error=" + std::to_string(code));
        return std::nullopt;
    }
    auto images = takeImages(array);
    if (images.empty()) {
        AppLog::debug("snapshotCoreCursor empty for id=" + id);
        return std::nullopt;
    }
    AppLog::debug("snapshotCoreCursor ok for id=" + id + ": size=" + sizeText(size) +
                  " frames=" + std::to_string(frameCount) + " images=" + std::to_string(images.size()));
    return makeSnapshot(size, hotSpot, frameCount, frameDuration, std::move(images));
}

// --- Registration and activation ------------------------------------------------------------------

bool CGSRuntime::registerCursor(std::int32_t connectionID, const std::string& identifier,
                                const CursorSnapshot& snapshot, const std::vector<Image>& images,
                                bool setGlobally, bool instantly) const {
    // With no images there is nothing to register, and both registration paths are skipped.
    if (images.empty()) {
        AppLog::warn("registerCursor skipped for " + identifier + ": no images");
        return false;
    }
    const std::uint64_t imageCount = images.size();
    // A frame count of 0 means "one per image". The count is then capped at the number of images
    // and kept between 1 and 24. For example, frameCount 30 with 40 images gives 24, and
    // frameCount 0 with 3 images gives 3.
    std::uint64_t frameCount = snapshot.frameCount == 0 ? imageCount : snapshot.frameCount;
    frameCount = std::clamp<std::uint64_t>(std::min(frameCount, imageCount), 1, kMaxRegisteredFrames);

    const VDSize size{snapshot.size.width, snapshot.size.height};
    const VDPoint hotSpot{snapshot.hotSpot.x, snapshot.hotSpot.y};
    const auto name = cursorNameArgument(identifier);

    // Empty when the multi-image function is missing, kNameCopyFailed for an identifier that
    // cannot be passed, and otherwise the call's own code. The log prints an empty value as "nil".
    std::optional<std::int32_t> multiError;
    std::int32_t multiSeed = 0;
    if (!registerCursorWithImagesFn) {
        AppLog::warn("registerCursor multi-frame path unavailable: registerCursorWithImagesFn is nil");
    } else if (!name) {
        multiError = kNameCopyFailed;
    } else {
        // imageRefs owns the created images until the end of this block, so the raw pointers in
        // `elements` and the array built from them stay valid through the registration call.
        std::vector<cgs::OwnedRef<VDImageRef>> imageRefs;
        std::vector<VDTypeRef> elements;
        for (const auto& image : images) {
            imageRefs.emplace_back(cgs::createImage(image));
            elements.push_back(imageRefs.back().get());
        }
        const cgs::OwnedRef<VDArrayRef> array(
            VDArrayCreate(elements.data(), static_cast<VDIndex>(elements.size())));
        multiError =
            registerCursorWithImagesFn(connectionID, name->c_str(), setGlobally, instantly, size, hotSpot,
                                       frameCount, snapshot.frameDuration, array.get(), &multiSeed);
    }

    bool singleSuccess = false;
    // The single-image call is made as well, whatever the multi-image call returned. It registers
    // only the first frame.
    if (registerCursorWithImageFn) {
        std::int32_t singleSeed = 0;
        std::int32_t code = kNameCopyFailed;
        if (name) {
            const cgs::OwnedRef<VDImageRef> first(cgs::createImage(images.front()));
            code = registerCursorWithImageFn(connectionID, name->c_str(), setGlobally, instantly, 0,
                                             first.get(), size, hotSpot, &singleSeed, 1.0, 1.0);
        }
        if (code == 0) {
            singleSuccess = true;
            AppLog::debug("registerCursorSingleImage ok for " + identifier +
                          " seed=" + std::to_string(singleSeed));
        } else {
            AppLog::debug("registerCursorSingleImage failed for " + identifier +
                          ": error=" + std::to_string(code) + " seed=" + std::to_string(singleSeed));
        }
    }

    const std::string multiText = multiError ? std::to_string(*multiError) : "nil";
    // Registration counts as a success when either path returns 0. For example, a failed
    // multi-image call with a successful single-image call still returns true.
    const bool ok = singleSuccess || (multiError && *multiError == 0);
    if (ok) {
        AppLog::debug("registerCursor ok for " + identifier + ": frames=" + std::to_string(frameCount) +
                      " images=" + std::to_string(imageCount) + " multiError=" + multiText + " multiSeed=" +
                      std::to_string(multiSeed) + " singleSuccess=" + boolText(singleSuccess));
    } else {
        AppLog::error("registerCursor failed for " + identifier + ": multiError=" + multiText +
                      " frames=" + std::to_string(frameCount) + " images=" + std::to_string(imageCount) +
                      " multiSeed=" + std::to_string(multiSeed) + " singleSuccess=false");
    }
    return ok;
}

bool CGSRuntime::setRegisteredCursorNow(std::int32_t connectionID, const std::string& identifier) const {
    if (!setRegisteredCursorFn) {
        AppLog::error("setRegisteredCursorNow unavailable: setRegisteredCursorFn is nil");
        return false;
    }
    std::int32_t seed = 0;
    std::int32_t code = kNameCopyFailed;
    // An identifier with a NUL leaves the code at kNameCopyFailed, so it is reported as a failure
    // without calling.
    if (const auto name = cursorNameArgument(identifier))
        code = setRegisteredCursorFn(connectionID, name->c_str(), &seed);
    if (code == 0) {
        AppLog::debug("setRegisteredCursorNow ok for " + identifier + " seed=" + std::to_string(seed));
        return true;
    }
    AppLog::error("setRegisteredCursorNow failed for " + identifier + ": error=" + std::to_string(code) +
                  " seed=" + std::to_string(seed));
    return false;
}

bool CGSRuntime::setSystemDefinedCursor(std::int32_t connectionID, std::int32_t cursorID) const {
    if (!setSystemDefinedCursorFn) {
        AppLog::warn("setSystemDefinedCursor unavailable");
        return false;
    }
    const std::int32_t code = setSystemDefinedCursorFn(connectionID, cursorID);
    AppLog::info("setSystemDefinedCursor id=" + std::to_string(cursorID) + " error=" + std::to_string(code));
    return code == 0;
}

std::optional<std::int32_t> CGSRuntime::setSystemDefinedCursorWithSeed(std::int32_t connectionID,
                                                                       std::int32_t cursorID) const {
    if (!setSystemDefinedCursorWithSeedFn) {
        AppLog::warn("setSystemDefinedCursorWithSeed unavailable");
        return std::nullopt;
    }
    std::int32_t seed = 0;
    // The call's return value is not read. The result is the seed the call wrote, which is 0 if it
    // wrote none.
    setSystemDefinedCursorWithSeedFn(connectionID, cursorID, &seed);
    AppLog::info("setSystemDefinedCursorWithSeed id=" + std::to_string(cursorID) +
                 " seed=" + std::to_string(seed));
    return seed;
}

bool CGSRuntime::setCoreCursor(std::int32_t connectionID, std::int32_t cursorID) const {
    if (!coreCursorSetFn) {
        AppLog::warn("setCoreCursor unavailable");
        return false;
    }
    const std::int32_t code = coreCursorSetFn(connectionID, cursorID);
    AppLog::info("setCoreCursor id=" + std::to_string(cursorID) + " error=" + std::to_string(code));
    return code == 0;
}

std::optional<std::int32_t> CGSRuntime::setCoreCursorWithSeed(std::int32_t connectionID,
                                                              std::int32_t cursorID) const {
    if (!coreCursorSetAndReturnSeedFn) {
        AppLog::warn("setCoreCursorWithSeed unavailable");
        return std::nullopt;
    }
    std::int32_t seed = 0;
    const std::int32_t code = coreCursorSetAndReturnSeedFn(connectionID, cursorID, &seed);
    AppLog::info("setCoreCursorWithSeed id=" + std::to_string(cursorID) + " error=" + std::to_string(code) +
                 " seed=" + std::to_string(seed));
    // A nonzero code gives nothing, even though the seed has already been logged.
    if (code != 0)
        return std::nullopt;
    return seed;
}

void CGSRuntime::refreshCursorDisplay(std::int32_t connectionID) const {
    if (!hideCursorFn || !showCursorFn) {
        AppLog::debug("refreshCursorDisplay unavailable: hide/show symbols missing");
        return;
    }
    // Hides and then shows the cursor. Errors from either step are only logged, and the function
    // returns nothing either way.
    const std::int32_t hideError = hideCursorFn(connectionID);
    const std::int32_t showError = showCursorFn(connectionID);
    AppLog::debug("refreshCursorDisplay hideError=" + std::to_string(hideError) +
                  " showError=" + std::to_string(showError));
}

// --- Scale -------------------------------------------------------------------------------------

std::optional<float> CGSRuntime::cursorScale(std::int32_t connectionID) const {
    if (!getCursorScaleFn)
        return std::nullopt;
    // Read only when the call returns 0. Otherwise nothing is returned and the 1.0 is discarded.
    float scale = 1.0f;
    const std::int32_t code = getCursorScaleFn(connectionID, &scale);
    if (code == 0)
        return scale;
    AppLog::debug("cursorScale get failed: error=" + std::to_string(code));
    return std::nullopt;
}

bool CGSRuntime::setCursorScale(std::int32_t connectionID, float scale) const {
    if (!setCursorScaleFn) {
        AppLog::debug("setCursorScale unavailable: set scale symbol missing");
        return false;
    }
    // Clamps the requested scale into the allowed range before the call. For example, 20 becomes
    // 16 and 0.2 becomes 0.5, and the log shows both the requested and the clamped value.
    const float clamped = std::max(std::min(scale, kMaxCursorScale), kMinCursorScale);
    const std::int32_t code = setCursorScaleFn(connectionID, clamped);
    AppLog::debug("setCursorScale requested=" + formatFloat(scale) + " clamped=" + formatFloat(clamped) +
                  " error=" + std::to_string(code));
    return code == 0;
}

void CGSRuntime::nudgeCursorScale(std::int32_t connectionID) const {
    if (!getCursorScaleFn || !setCursorScaleFn) {
        AppLog::debug("nudgeCursorScale unavailable: get/set scale symbols missing");
        return;
    }
    float current = 1.0f;
    const std::int32_t getError = getCursorScaleFn(connectionID, &current);
    if (getError != 0) {
        AppLog::debug("nudgeCursorScale get failed: error=" + std::to_string(getError));
        return;
    }
    // Moves the scale up by the step when that changes it, and otherwise down. For example, 1.0
    // uses 1.3, while 16.0 cannot go up and uses 15.7.
    const float up = std::min(current + kNudgeStep, kMaxCursorScale);
    const float down = std::max(current - kNudgeStep, kMinCursorScale);
    const float temporary = up != current ? up : down;
    if (temporary == current) {
        AppLog::debug("nudgeCursorScale skipped: current scale at fixed boundary " + formatFloat(current));
        return;
    }
    // Sets the temporary value and then restores the value read above. Both errors are only
    // logged, so a failed restore leaves the temporary scale in place.
    const std::int32_t setTempError = setCursorScaleFn(connectionID, temporary);
    const std::int32_t setBackError = setCursorScaleFn(connectionID, current);
    AppLog::debug("nudgeCursorScale current=" + formatFloat(current) + " temp=" + formatFloat(temporary) +
                  " setTempError=" + std::to_string(setTempError) +
                  " setBackError=" + std::to_string(setBackError));
}

// --- Reset and discovery ------------------------------------------------------------------------

bool CGSRuntime::hardResetSystemCursors(std::int32_t connectionID, std::int64_t maxCursorID) const {
    // Both functions are needed. Without them nothing is changed, including the dock override.
    if (!coreCursorUnregisterAllFn || !coreCursorSetFn) {
        AppLog::warn("hardResetSystemCursors unavailable: core cursor reset symbols missing");
        return false;
    }
    AppLog::debug("setDockCursorOverride enabled=true");
    if (setDockCursorOverrideFn)
        setDockCursorOverrideFn(connectionID, true);

    // A negative limit becomes 0, which still sets core cursor 0, and any limit above 44 becomes
    // 44. The loop below includes the limit.
    const std::int64_t effectiveMaxCoreID = std::clamp<std::int64_t>(maxCursorID, 0, kMaxCoreCursorID);
    // Unregisters everything first, then sets every core ID in order. Each set result is only
    // counted.
    const std::int32_t unregisterResult = coreCursorUnregisterAllFn(connectionID);
    int setSuccesses = 0;
    int setFailures = 0;
    for (std::int64_t id = 0; id <= effectiveMaxCoreID; ++id) {
        if (coreCursorSetFn(connectionID, static_cast<std::int32_t>(id)) == 0)
            ++setSuccesses;
        else
            ++setFailures;
    }

    bool anchored = false;
    // Tries the anchor names in order and stops at the first one that activates. Whether an anchor
    // succeeded is logged but does not affect the return value.
    for (const char* anchor : {"com.apple.coregraphics.GlobalCurrent",
                               "com.apple.coregraphics.ConnectionCurrent", "com.apple.coregraphics.Arrow"}) {
        if (setRegisteredCursorNow(connectionID, anchor)) {
            anchored = true;
            break;
        }
    }
    // The display refresh and scale nudge run whatever the earlier results were.
    refreshCursorDisplay(connectionID);
    nudgeCursorScale(connectionID);

    // Success needs a clean unregister and at least one core ID that was set.
    const bool ok = unregisterResult == 0 && setSuccesses > 0;
    AppLog::info("hardResetSystemCursors completed. unregisterResult=" + std::to_string(unregisterResult) +
                 " setSuccesses=" + std::to_string(setSuccesses) + " setFailures=" +
                 std::to_string(setFailures) + " effectiveMaxCoreID=" + std::to_string(effectiveMaxCoreID) +
                 " anchored=" + boolText(anchored) + " ok=" + boolText(ok));
    AppLog::debug("setDockCursorOverride enabled=false");
    // Turned off again on every path that reaches this point, matching the enable above.
    if (setDockCursorOverrideFn)
        setDockCursorOverrideFn(connectionID, false);
    return ok;
}

std::vector<std::string> CGSRuntime::discoverSystemCursorNames(const std::string& token,
                                                               std::int64_t maxCursorID) const {
    if (!cursorNameForSystemCursorFn) {
        AppLog::warn("discoverSystemCursorNames unavailable: cursorNameForSystemCursorFn is nil");
        return {};
    }
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::string needle = lower(token);
    std::vector<std::string> names;
    std::set<std::string> taken;
    // Scans IDs from 0 up to one below the limit, unlike the inclusive loop of
    // hardResetSystemCursors, and never beyond the int32 range. A limit of 0 or less scans
    // nothing.
    const std::int64_t limit = std::min<std::int64_t>(maxCursorID, std::numeric_limits<std::int32_t>::max());
    for (std::int64_t id = 0; id < limit; ++id) {
        const char* raw = cursorNameForSystemCursorFn(static_cast<std::int32_t>(id));
        if (!raw || *raw == '\0')
            continue;
        // Copied at once, before any other call can change the text the returned pointer refers
        // to.
        std::string name(raw);
        // An empty needle is contained in no name.
        if (needle.empty() || lower(name).find(needle) == std::string::npos)
            continue;
        // The match ignores case, but duplicates are detected by the exact name. Names are kept in
        // the order their first ID was found.
        if (taken.insert(name).second)
            names.push_back(std::move(name));
    }
    AppLog::info("discoverSystemCursorNames token=" + token + " found=" + std::to_string(names.size()));
    return names;
}

std::vector<CGSRuntime::SystemCursorEntry>
CGSRuntime::discoverSystemCursorEntries(std::int64_t maxCursorID) const {
    if (!cursorNameForSystemCursorFn) {
        AppLog::warn("discoverSystemCursorEntries unavailable: cursorNameForSystemCursorFn is nil");
        return {};
    }
    // Checked before scanning, so an empty list comes back without a log line.
    if (maxCursorID < 1)
        return {};
    std::vector<SystemCursorEntry> entries;
    const std::int64_t limit = std::min<std::int64_t>(maxCursorID, std::numeric_limits<std::int32_t>::max());
    for (std::int64_t id = 0; id < limit; ++id) {
        const auto cursorID = static_cast<std::int32_t>(id);
        const char* raw = cursorNameForSystemCursorFn(cursorID);
        // Empty names are skipped, but a name returned for several IDs is kept once per ID.
        if (raw && *raw != '\0')
            entries.push_back({cursorID, raw});
    }
    // "scanned" shows the requested count even when the scan was capped at the int32 range.
    AppLog::info("discoverSystemCursorEntries found=" + std::to_string(entries.size()) +
                 " scanned=" + std::to_string(maxCursorID));
    return entries;
}

// --- Fingerprint and synthetic events ---------------------------------------------------------

std::optional<std::string> CGSRuntime::currentCursorFingerprint(std::int32_t connectionID) const {
    if (!getGlobalCursorDataSizeFn || !getGlobalCursorDataFn) {
        AppLog::debug("currentCursorFingerprint unavailable: global cursor data symbols missing");
        return std::nullopt;
    }
    std::int32_t byteCount = 0;
    // A two-step read: first the byte count, then the data into a buffer of that size. A size
    // error or a count below 1 ends here.
    const std::int32_t sizeError = getGlobalCursorDataSizeFn(connectionID, &byteCount);
    if (sizeError != 0 || byteCount < 1) {
        AppLog::debug("currentCursorFingerprint size failed: error=" + std::to_string(sizeError) +
                      " byteCount=" + std::to_string(byteCount));
        return std::nullopt;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(byteCount), 0);
    // Passed in as the buffer's capacity and read back as the number of bytes actually written.
    std::int32_t dataSize = byteCount;
    VDSize size{0, 0};
    VDPoint hotSpot{0, 0};
    std::int32_t depth = 0;
    std::int32_t components = 0;
    std::int32_t bitsPerComponent = 0;
    std::int32_t unused = 0;
    const std::int32_t dataError =
        getGlobalCursorDataFn(connectionID, buffer.data(), &dataSize, &size, &hotSpot, &depth, &components,
                              &bitsPerComponent, &unused);
    if (dataError != 0 || dataSize < 1) {
        AppLog::debug("currentCursorFingerprint data failed: error=" + std::to_string(dataError) +
                      " dataSize=" + std::to_string(dataSize));
        return std::nullopt;
    }
    // When fewer bytes came back, the buffer is shortened so the hash covers only those bytes.
    if (static_cast<std::size_t>(dataSize) < buffer.size())
        buffer.resize(static_cast<std::size_t>(dataSize));

    // Room for 16 hex digits plus the terminating NUL. The format pads with zeros, so every
    // fingerprint is exactly 16 lower-case characters.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, fnv1a64(buffer.data(), buffer.size()));
    const std::string fingerprint(hex);
    AppLog::debug("currentCursorFingerprint ok size=" + std::to_string(dataSize) + " hash=" + fingerprint +
                  " px=" + sizeText(size) + " hotSpot=" + pointText(hotSpot.x, hotSpot.y) +
                  " depth=" + std::to_string(depth) + " components=" + std::to_string(components) +
                  " bpc=" + std::to_string(bitsPerComponent));
    // The fingerprint depends only on the data bytes. Size, hot spot and depth are logged but not
    // hashed.
    return fingerprint;
}

void CGSRuntime::postSyntheticMouseMovedEvents(int count) const {
    if (count < 1)
        return;
    auto& events = Platform::current().inputEvents();
    const Point location = events.mouseLocation();
    const auto screens = events.screenFrames();
    const double height = screens.empty() ? location.y : screens.front().height();
    // Flips y using the first screen's height. For example, with height 900 a location y of 100
    // becomes 800. With no screens the height equals location.y, so y becomes 0.
    const Point converted{location.x, height - location.y};
    for (int i = 0; i < count; ++i) {
        // Stops at the first event that cannot be posted. Events posted before it are not undone,
        // and the success log is skipped.
        if (!events.postMouseMoved(converted)) {
            AppLog::warn("postSyntheticMouseMovedEvents failed: unable to create CGEvent");
            return;
        }
    }
    AppLog::debug("postSyntheticMouseMovedEvents posted count=" + std::to_string(count) + " appKit=" +
                  pointText(location.x, location.y) + " cg=" + pointText(converted.x, converted.y));
}

} // namespace vd
