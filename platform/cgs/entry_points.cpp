// The exported cursor entry points: argument checks, object conversion and ownership, then one
// call of the installed backend.

#include "platform/cgs/window_server_backend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace {

using vd::cgs::ConnectionID;
using vd::cgs::CursorCopy;
using vd::cgs::CursorFrames;
using vd::cgs::GlobalCursorData;
using vd::cgs::WindowServerBackend;

// Holds the backend every entry point forwards to. It is null until installWindowServerBackend is
// called, and that caller keeps ownership. It is atomic so an install on one thread is seen by
// entry points running on another.
std::atomic<WindowServerBackend*> installed{nullptr};

// The acquire load pairs with the acq_rel exchange in installWindowServerBackend, so a backend
// fully built before it was installed is seen fully built. Each entry point loads it once and uses
// that one pointer for the whole call.
WindowServerBackend* backend() {
    return installed.load(std::memory_order_acquire);
}

vd::Size toSize(VDSize s) {
    return {s.width, s.height};
}
vd::Point toPoint(VDPoint p) {
    return {p.x, p.y};
}
VDSize fromSize(vd::Size s) {
    return {s.width, s.height};
}
VDPoint fromPoint(vd::Point p) {
    return {p.x, p.y};
}

// Writes through an optional out-pointer. A null pointer means the caller does not want that
// value, so it is skipped rather than treated as an error.
template <typename T> void store(T* out, const T& value) {
    if (out)
        *out = value;
}

// The images of an array, or nothing when it is null or holds anything but images.
std::optional<std::vector<vd::Image>> imagesOf(VDArrayRef array) {
    // Rejects a null array, or an object of any other type ID, before any element is looked at.
    // One non-image element fails the whole array, so a partial frame list never reaches the
    // backend. An empty array yields an empty vector, not nullopt.
    if (!array || VDGetTypeID(array) != VDArrayGetTypeID())
        return std::nullopt;
    std::vector<vd::Image> images;
    const VDIndex count = VDArrayGetCount(array);
    for (VDIndex i = 0; i < count; ++i) {
        const vd::Image* image = vd::cgs::imageOf(VDArrayGetValueAtIndex(array, i));
        if (!image)
            return std::nullopt;
        // Copies the image value out of its object; the caller's array keeps ownership of its
        // objects.
        images.push_back(*image);
    }
    return images;
}

// A new array of new image objects (the caller owns the array; the array owns the images).
VDArrayRef createImageArray(const std::vector<vd::Image>& images) {
    std::vector<VDTypeRef> refs;
    refs.reserve(images.size());
    for (const auto& image : images)
        refs.push_back(vd::cgs::createImage(image));
    // VDArrayCreate retains each element, so dropping this function's own references below leaves
    // the array as sole owner. With two images, each ends at count 1, held by the array. If the
    // array could not be made, the releases free the images.
    VDArrayRef array = VDArrayCreate(refs.data(), static_cast<VDIndex>(refs.size()));
    for (VDTypeRef ref : refs)
        VDRelease(ref);
    return array;
}

// Hands a copy's values out through the caller's pointers.
void deliverCopy(const CursorCopy& copy, VDSize* size, VDPoint* hotSpot, std::uint64_t* frameCount,
                 double* frameDuration, VDArrayRef* images) {
    store(size, fromSize(copy.size));
    store(hotSpot, fromPoint(copy.hotSpot));
    store(frameCount, copy.frameCount);
    store(frameDuration, copy.frameDuration);
    // A copy with no images vector hands out a null array, which differs from the empty array
    // handed out for an empty vector. The array is a new reference the caller must release.
    if (images)
        *images = copy.images ? createImageArray(*copy.images) : nullptr;
}

// Cursor names handed out stay valid for the life of the process: each distinct name is kept
// once, in a set that is never destroyed.
const char* internedName(const std::string& name) {
    // The set is allocated and never deleted, so the returned pointers outlive static destruction.
    // std::set nodes do not move on insert, so earlier c_str pointers stay valid. A duplicate name
    // returns the pointer of the copy already kept.
    static std::mutex mutex;
    static auto* names = new std::set<std::string>();
    std::lock_guard lock(mutex);
    return names->insert(name).first->c_str();
}

} // namespace

namespace vd::cgs {

WindowServerBackend* installWindowServerBackend(WindowServerBackend* replacement) {
    // Returns the previous backend so the caller can restore or destroy it. The exchange does not
    // wait for calls already running on the old backend.
    return installed.exchange(replacement, std::memory_order_acq_rel);
}

WindowServerBackend* installedWindowServerBackend() {
    return backend();
}

} // namespace vd::cgs

extern "C" {

VDConnectionID CGSMainConnectionID(void) {
    auto* b = backend();
    // 0 stands for no connection when nothing is installed.
    return b ? b->mainConnectionID() : 0;
}

VDError CGSRegisterCursorWithImages(VDConnectionID connection, const char* name, bool setGlobally,
                                    bool instantly, VDSize size, VDPoint hotSpot, uint64_t frameCount,
                                    double frameDuration, VDArrayRef images, int32_t* seed) {
    auto* b = backend();
    // The checks run in order: a missing backend is reported before bad arguments, then a null
    // name or an unusable image array gives kVDErrorIllegalArgument.
    if (!b)
        return kVDErrorNoWindowServer;
    auto frames = imagesOf(images);
    if (!name || !frames)
        return kVDErrorIllegalArgument;
    CursorFrames registered{toSize(size), toPoint(hotSpot), frameCount, frameDuration, std::move(*frames)};
    // The seed is in-out. The caller's value goes in (0 when there is no pointer), and whatever
    // the backend leaves is written back even when the call fails.
    std::int32_t newSeed = seed ? *seed : 0;
    const VDError result =
        b->registerCursorWithImages(connection, name, setGlobally, instantly, registered, newSeed);
    store(seed, newSeed);
    return result;
}

// The unnamed int and the two trailing doubles are accepted for the C signature but not passed on.
VDError CGSRegisterCursorWithImage(VDConnectionID connection, const char* name, bool setGlobally,
                                   bool instantly, int32_t, VDImageRef image, VDSize size, VDPoint hotSpot,
                                   int32_t* seed, double, double) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    // imageOf gives null both for a null reference and for an array, so either becomes
    // kVDErrorIllegalArgument.
    const vd::Image* held = vd::cgs::imageOf(image);
    if (!name || !held)
        return kVDErrorIllegalArgument;
    std::int32_t newSeed = seed ? *seed : 0;
    const VDError result = b->registerCursorWithImage(connection, name, setGlobally, instantly, *held,
                                                      toSize(size), toPoint(hotSpot), newSeed);
    store(seed, newSeed);
    return result;
}

VDError CGSCopyRegisteredCursorImages(VDConnectionID connection, const char* name, VDSize* size,
                                      VDPoint* hotSpot, uint64_t* frameCount, double* frameDuration,
                                      VDArrayRef* images) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    if (!name)
        return kVDErrorIllegalArgument;
    CursorCopy copy;
    const VDError result = b->copyRegisteredCursorImages(connection, name, copy);
    // The out-values are written only on success, so on failure the caller's variables keep what
    // they held.
    if (result == 0)
        deliverCopy(copy, size, hotSpot, frameCount, frameDuration, images);
    return result;
}

VDError CGSSetRegisteredCursor(VDConnectionID connection, const char* name, int32_t* seed) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    if (!name)
        return kVDErrorIllegalArgument;
    std::int32_t newSeed = seed ? *seed : 0;
    const VDError result = b->setRegisteredCursor(connection, name, newSeed);
    store(seed, newSeed);
    return result;
}

VDImageRef CGSCreateRegisteredCursorImage(VDConnectionID connection, const char* name, VDPoint* hotSpot) {
    auto* b = backend();
    if (!b || !name)
        return nullptr;
    // hotSpot is in-out; a default point goes in when the caller gave no pointer.
    vd::Point spot = hotSpot ? toPoint(*hotSpot) : vd::Point{};
    auto image = b->createRegisteredCursorImage(connection, name, spot);
    // A failed look-up returns null and leaves *hotSpot as it was.
    if (!image)
        return nullptr;
    store(hotSpot, fromPoint(spot));
    // The returned image is a new reference with count 1, owned by the caller.
    return vd::cgs::createImage(*image);
}

const char* CGSCursorNameForSystemCursor(int32_t cursorID) {
    auto* b = backend();
    if (!b)
        return nullptr;
    const auto name = b->cursorNameForSystemCursor(cursorID);
    // The name is interned so the returned char* stays valid after the backend's std::string is
    // gone; the caller must not free it.
    return name ? internedName(*name) : nullptr;
}

void CGSSetDockCursorOverride(VDConnectionID connection, bool enabled) {
    // There is no status to return, so without a backend this does nothing.
    if (auto* b = backend())
        b->setDockCursorOverride(connection, enabled);
}

VDError CGSSetSystemDefinedCursor(VDConnectionID connection, int32_t cursorID) {
    auto* b = backend();
    return b ? b->setSystemDefinedCursor(connection, cursorID) : kVDErrorNoWindowServer;
}

void CGSSetSystemDefinedCursorWithSeed(VDConnectionID connection, int32_t cursorID, int32_t* seed) {
    auto* b = backend();
    if (!b)
        return;
    // Uses the same in-out seed as the register calls; without a backend *seed is left unchanged.
    std::int32_t newSeed = seed ? *seed : 0;
    b->setSystemDefinedCursorWithSeed(connection, cursorID, newSeed);
    store(seed, newSeed);
}

VDError CGSShowCursor(VDConnectionID connection) {
    auto* b = backend();
    return b ? b->showCursor(connection) : kVDErrorNoWindowServer;
}

VDError CGSHideCursor(VDConnectionID connection) {
    auto* b = backend();
    return b ? b->hideCursor(connection) : kVDErrorNoWindowServer;
}

VDError CGSGetCursorScale(VDConnectionID connection, float* scale) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    if (!scale)
        return kVDErrorIllegalArgument;
    // scale is in-out: the caller's value is passed in and written back only on success.
    float value = *scale;
    const VDError result = b->cursorScale(connection, value);
    if (result == 0)
        *scale = value;
    return result;
}

VDError CGSSetCursorScale(VDConnectionID connection, float scale) {
    auto* b = backend();
    return b ? b->setCursorScale(connection, scale) : kVDErrorNoWindowServer;
}

VDError CoreCursorUnregisterAll(VDConnectionID connection) {
    auto* b = backend();
    return b ? b->unregisterAllCursors(connection) : kVDErrorNoWindowServer;
}

VDError CoreCursorSet(VDConnectionID connection, int32_t cursorID) {
    auto* b = backend();
    return b ? b->setCoreCursor(connection, cursorID) : kVDErrorNoWindowServer;
}

VDError CoreCursorSetAndReturnSeed(VDConnectionID connection, int32_t cursorID, int32_t* seed) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    std::int32_t newSeed = seed ? *seed : 0;
    const VDError result = b->setCoreCursorAndReturnSeed(connection, cursorID, newSeed);
    store(seed, newSeed);
    return result;
}

VDError CoreCursorCopyImages(VDConnectionID connection, int32_t cursorID, VDArrayRef* images, VDSize* size,
                             VDPoint* hotSpot, uint64_t* frameCount, double* frameDuration) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    // Unlike the registered-cursor copy there is no name to check, so only the backend's presence
    // is tested before the call.
    CursorCopy copy;
    const VDError result = b->copyCoreCursorImages(connection, cursorID, copy);
    if (result == 0)
        deliverCopy(copy, size, hotSpot, frameCount, frameDuration, images);
    return result;
}

VDError CGSRemoveRegisteredCursor(VDConnectionID connection, const char* name, bool flag) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    if (!name)
        return kVDErrorIllegalArgument;
    return b->removeRegisteredCursor(connection, name, flag);
}

VDError CGSGetGlobalCursorDataSize(VDConnectionID connection, int32_t* byteCount) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    if (!byteCount)
        return kVDErrorIllegalArgument;
    // *byteCount is written only on success; on failure the caller's value stays.
    std::int32_t count = 0;
    const VDError result = b->globalCursorDataSize(connection, count);
    if (result == 0)
        *byteCount = count;
    return result;
}

VDError CGSGetGlobalCursorData(VDConnectionID connection, void* buffer, int32_t* byteCount, VDSize* size,
                               VDPoint* hotSpot, int32_t* depth, int32_t* components,
                               int32_t* bitsPerComponent, int32_t* reserved) {
    auto* b = backend();
    if (!b)
        return kVDErrorNoWindowServer;
    // On entry *byteCount is the buffer's capacity, and a negative capacity is rejected before the
    // backend is asked.
    if (!buffer || !byteCount || *byteCount < 0)
        return kVDErrorIllegalArgument;
    GlobalCursorData data;
    const VDError result = b->globalCursorData(connection, data);
    if (result != 0)
        return result;
    // Copies at most the capacity. With capacity 64 and 100 bytes of data, 64 bytes are copied and
    // *byteCount becomes 64. With capacity 200, all 100 bytes are copied and *byteCount becomes
    // 100. Truncation is not an error; CGSGetGlobalCursorDataSize gives the full count.
    const auto written = std::min(static_cast<std::size_t>(*byteCount), data.bytes.size());
    if (written > 0)
        std::memcpy(buffer, data.bytes.data(), written);
    *byteCount = static_cast<int32_t>(written);
    store(size, fromSize(data.size));
    store(hotSpot, fromPoint(data.hotSpot));
    store(depth, data.depth);
    store(components, data.components);
    store(bitsPerComponent, data.bitsPerComponent);
    store(reserved, data.reserved);
    return 0;
}

int32_t CGSCurrentCursorSeed(void) {
    auto* b = backend();
    // Returns 0 when no backend is installed.
    return b ? b->currentCursorSeed() : 0;
}

} // extern "C"
