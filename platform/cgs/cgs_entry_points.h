#ifndef VD_PLATFORM_CGS_ENTRY_POINTS_H
#define VD_PLATFORM_CGS_ENTRY_POINTS_H
/*
 * The window server's cursor entry points as this program's own window-server library
 * (libvdwindowserver) exports them, with the small reference-counted object model they pass
 * images in.
 *
 * Result convention: a VDError of 0 is success, anything else a failure code that callers
 * only log. Ownership: functions whose name contains Create or Copy hand back a new reference
 * that the caller releases with VDRelease; Get functions hand back a borrowed one. The cursor
 * name returned by CGSCursorNameForSystemCursor stays valid for the life of the process and is
 * never freed by the caller. Cursor names passed in are read during the call only.
 *
 * The header is C-compatible so that small C libraries can export look-alike entry points.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define VD_CGS_EXPORT __attribute__((visibility("default")))
#else
#define VD_CGS_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- Objects ------------------------------------------------------------------------------ */

typedef const void* VDTypeRef;
typedef const struct VDImage* VDImageRef;
typedef const struct VDArray* VDArrayRef;
typedef unsigned long VDTypeID;
typedef long VDIndex;

/* Pixel layouts of an image, in the order of vd::AlphaInfo. */
enum {
    kVDImageAlphaNone = 0,
    kVDImageAlphaPremultipliedLast = 1,
    kVDImageAlphaPremultipliedFirst = 2,
    kVDImageAlphaLast = 3,
    kVDImageAlphaFirst = 4,
    kVDImageAlphaNoneSkipLast = 5,
    kVDImageAlphaNoneSkipFirst = 6,
    kVDImageAlphaOnly = 7
};

/* Adds a reference; returns its argument. Null is passed through. */
VD_CGS_EXPORT VDTypeRef VDRetain(VDTypeRef object);
/* Drops a reference; the object goes with its last one. Null is ignored. */
VD_CGS_EXPORT void VDRelease(VDTypeRef object);
/* The type of an object (0 for null). */
VD_CGS_EXPORT VDTypeID VDGetTypeID(VDTypeRef object);
/* Objects alive right now, for leak checks. */
VD_CGS_EXPORT long VDLiveObjectCount(void);

VD_CGS_EXPORT VDTypeID VDImageGetTypeID(void);
/* An image of 4 bytes per pixel, rows from the top, copied from `bytes`. Null when the
 * geometry is invalid or `length` is shorter than bytesPerRow * height. */
VD_CGS_EXPORT VDImageRef VDImageCreate(int width, int height, int bytesPerRow, int alphaInfo,
                                       const uint8_t* bytes, size_t length);
VD_CGS_EXPORT int VDImageGetWidth(VDImageRef image);
VD_CGS_EXPORT int VDImageGetHeight(VDImageRef image);
VD_CGS_EXPORT int VDImageGetBytesPerRow(VDImageRef image);
VD_CGS_EXPORT int VDImageGetAlphaInfo(VDImageRef image);
/* The pixel bytes, borrowed for as long as the image lives; `length` receives their count. */
VD_CGS_EXPORT const uint8_t* VDImageGetBytes(VDImageRef image, size_t* length);

VD_CGS_EXPORT VDTypeID VDArrayGetTypeID(void);
/* An array holding a reference to each of the `count` values (null values are refused). */
VD_CGS_EXPORT VDArrayRef VDArrayCreate(const VDTypeRef* values, VDIndex count);
VD_CGS_EXPORT VDIndex VDArrayGetCount(VDArrayRef array);
/* Borrowed; null when the index is out of range. */
VD_CGS_EXPORT VDTypeRef VDArrayGetValueAtIndex(VDArrayRef array, VDIndex index);

/* --- Cursor entry points ------------------------------------------------------------------ */

typedef int32_t VDConnectionID;
typedef int32_t VDError;

typedef struct VDSize {
    double width;
    double height;
} VDSize;

typedef struct VDPoint {
    double x;
    double y;
} VDPoint;

/* Failure codes of this library (callers only compare with 0). */
enum {
    kVDErrorFailure = 1000,
    kVDErrorIllegalArgument = 1001,
    kVDErrorInvalidConnection = 1002,
    kVDErrorNotFound = 1004,
    kVDErrorNoWindowServer = 1010
};

VD_CGS_EXPORT VDConnectionID CGSMainConnectionID(void);
VD_CGS_EXPORT VDError CGSRegisterCursorWithImages(VDConnectionID connection, const char* name,
                                                  bool setGlobally, bool instantly, VDSize size,
                                                  VDPoint hotSpot, uint64_t frameCount, double frameDuration,
                                                  VDArrayRef images, int32_t* seed);
VD_CGS_EXPORT VDError CGSRegisterCursorWithImage(VDConnectionID connection, const char* name,
                                                 bool setGlobally, bool instantly, int32_t reserved,
                                                 VDImageRef image, VDSize size, VDPoint hotSpot,
                                                 int32_t* seed, double scaleX, double scaleY);
VD_CGS_EXPORT VDError CGSCopyRegisteredCursorImages(VDConnectionID connection, const char* name, VDSize* size,
                                                    VDPoint* hotSpot, uint64_t* frameCount,
                                                    double* frameDuration, VDArrayRef* images);
VD_CGS_EXPORT VDError CGSSetRegisteredCursor(VDConnectionID connection, const char* name, int32_t* seed);
VD_CGS_EXPORT VDImageRef CGSCreateRegisteredCursorImage(VDConnectionID connection, const char* name,
                                                        VDPoint* hotSpot);
VD_CGS_EXPORT const char* CGSCursorNameForSystemCursor(int32_t cursorID);
VD_CGS_EXPORT void CGSSetDockCursorOverride(VDConnectionID connection, bool enabled);
VD_CGS_EXPORT VDError CGSSetSystemDefinedCursor(VDConnectionID connection, int32_t cursorID);
VD_CGS_EXPORT void CGSSetSystemDefinedCursorWithSeed(VDConnectionID connection, int32_t cursorID,
                                                     int32_t* seed);
VD_CGS_EXPORT VDError CGSShowCursor(VDConnectionID connection);
VD_CGS_EXPORT VDError CGSHideCursor(VDConnectionID connection);
VD_CGS_EXPORT VDError CGSGetCursorScale(VDConnectionID connection, float* scale);
VD_CGS_EXPORT VDError CGSSetCursorScale(VDConnectionID connection, float scale);
VD_CGS_EXPORT VDError CoreCursorUnregisterAll(VDConnectionID connection);
VD_CGS_EXPORT VDError CoreCursorSet(VDConnectionID connection, int32_t cursorID);
VD_CGS_EXPORT VDError CoreCursorSetAndReturnSeed(VDConnectionID connection, int32_t cursorID, int32_t* seed);
VD_CGS_EXPORT VDError CoreCursorCopyImages(VDConnectionID connection, int32_t cursorID, VDArrayRef* images,
                                           VDSize* size, VDPoint* hotSpot, uint64_t* frameCount,
                                           double* frameDuration);
VD_CGS_EXPORT VDError CGSRemoveRegisteredCursor(VDConnectionID connection, const char* name, bool flag);
VD_CGS_EXPORT VDError CGSGetGlobalCursorDataSize(VDConnectionID connection, int32_t* byteCount);
/* `byteCount` is the capacity of `buffer` on entry and the number of bytes written on return. */
VD_CGS_EXPORT VDError CGSGetGlobalCursorData(VDConnectionID connection, void* buffer, int32_t* byteCount,
                                             VDSize* size, VDPoint* hotSpot, int32_t* depth,
                                             int32_t* components, int32_t* bitsPerComponent,
                                             int32_t* reserved);
VD_CGS_EXPORT int32_t CGSCurrentCursorSeed(void);

/* Pointer types of the entry points, for run-time look-up. */
typedef VDConnectionID (*VDMainConnectionIDProc)(void);
typedef VDError (*VDRegisterCursorWithImagesProc)(VDConnectionID, const char*, bool, bool, VDSize, VDPoint,
                                                  uint64_t, double, VDArrayRef, int32_t*);
typedef VDError (*VDRegisterCursorWithImageProc)(VDConnectionID, const char*, bool, bool, int32_t, VDImageRef,
                                                 VDSize, VDPoint, int32_t*, double, double);
typedef VDError (*VDCopyRegisteredCursorImagesProc)(VDConnectionID, const char*, VDSize*, VDPoint*, uint64_t*,
                                                    double*, VDArrayRef*);
typedef VDError (*VDSetRegisteredCursorProc)(VDConnectionID, const char*, int32_t*);
typedef VDImageRef (*VDCreateRegisteredCursorImageProc)(VDConnectionID, const char*, VDPoint*);
typedef const char* (*VDCursorNameForSystemCursorProc)(int32_t);
typedef void (*VDSetDockCursorOverrideProc)(VDConnectionID, bool);
typedef VDError (*VDSetSystemDefinedCursorProc)(VDConnectionID, int32_t);
typedef void (*VDSetSystemDefinedCursorWithSeedProc)(VDConnectionID, int32_t, int32_t*);
typedef VDError (*VDShowCursorProc)(VDConnectionID);
typedef VDError (*VDHideCursorProc)(VDConnectionID);
typedef VDError (*VDGetCursorScaleProc)(VDConnectionID, float*);
typedef VDError (*VDSetCursorScaleProc)(VDConnectionID, float);
typedef VDError (*VDCoreCursorUnregisterAllProc)(VDConnectionID);
typedef VDError (*VDCoreCursorSetProc)(VDConnectionID, int32_t);
typedef VDError (*VDCoreCursorSetAndReturnSeedProc)(VDConnectionID, int32_t, int32_t*);
typedef VDError (*VDCoreCursorCopyImagesProc)(VDConnectionID, int32_t, VDArrayRef*, VDSize*, VDPoint*,
                                              uint64_t*, double*);
typedef VDError (*VDRemoveRegisteredCursorProc)(VDConnectionID, const char*, bool);
typedef VDError (*VDGetGlobalCursorDataSizeProc)(VDConnectionID, int32_t*);
typedef VDError (*VDGetGlobalCursorDataProc)(VDConnectionID, void*, int32_t*, VDSize*, VDPoint*, int32_t*,
                                             int32_t*, int32_t*, int32_t*);
typedef int32_t (*VDCurrentCursorSeedProc)(void);

#ifdef __cplusplus
} /* extern "C" */

#include "platform/image.h"

#include <memory>
#include <type_traits>

namespace vd::cgs {

// A new image object holding `image` (shares its pixel buffer); the caller releases it.
VD_CGS_EXPORT VDImageRef createImage(const Image& image);
// The image an image object holds, borrowed for as long as the object lives; null for null
// or for an object of another type.
VD_CGS_EXPORT const Image* imageOf(VDTypeRef object);

// Owns one reference and releases it when it goes.
struct ReleaseObject {
    void operator()(const void* object) const { VDRelease(object); }
};
template <typename T> using OwnedRef = std::unique_ptr<std::remove_pointer_t<T>, ReleaseObject>;

} // namespace vd::cgs

#endif /* __cplusplus */

#endif /* VD_PLATFORM_CGS_ENTRY_POINTS_H */
