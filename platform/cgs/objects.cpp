// The library's reference-counted objects: images (holding a vd::Image) and arrays of objects.
//
// Every reference handed out points at an Object; the opaque C types VDImage and VDArray are
// never defined, their pointers are only the Object's address under another name.

#include "platform/cgs/cgs_entry_points.h"

#include <atomic>
#include <variant>
#include <vector>

namespace {

// Both type IDs are nonzero, so the 0 that VDGetTypeID gives for a null reference matches neither.
constexpr VDTypeID kImageTypeID = 1;
constexpr VDTypeID kArrayTypeID = 2;

// Counts Objects constructed and not yet destroyed; VDLiveObjectCount reads it.
std::atomic<long> liveObjects{0};

// The one heap object behind every reference. The variant tells an image from an array, and the
// reference count starts at 1 for whoever created it.
struct Object {
    using Values = std::vector<VDTypeRef>;

    explicit Object(vd::Image image) : value(std::move(image)) { ++liveObjects; }
    explicit Object(Values values) : value(std::move(values)) { ++liveObjects; }
    // An array drops its reference to each element, so freeing the last reference to an array can
    // free its images in turn.
    ~Object() {
        if (auto* values = std::get_if<Values>(&value))
            for (VDTypeRef element : *values)
                VDRelease(element);
        --liveObjects;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Any object not holding an image is an array, because the variant has only these two
    // alternatives.
    VDTypeID typeID() const { return std::holds_alternative<vd::Image>(value) ? kImageTypeID : kArrayTypeID; }

    // The count is mutable so retain and release can change it through the const pointers used
    // everywhere else.
    mutable std::atomic<long> references{1};
    std::variant<vd::Image, Values> value;
};

const Object* object(VDTypeRef ref) {
    return static_cast<const Object*>(ref);
}
const Object* object(VDImageRef ref) {
    return reinterpret_cast<const Object*>(ref);
}
const Object* object(VDArrayRef ref) {
    return reinterpret_cast<const Object*>(ref);
}

// Returns null for a null reference or for an array, so each VDImageGet* call falls back to its
// zero value.
const vd::Image* image(VDImageRef ref) {
    const Object* o = object(ref);
    return o ? std::get_if<vd::Image>(&o->value) : nullptr;
}

const Object::Values* values(VDArrayRef ref) {
    const Object* o = object(ref);
    return o ? std::get_if<Object::Values>(&o->value) : nullptr;
}

VDImageRef asImageRef(const Object* o) {
    return reinterpret_cast<VDImageRef>(o);
}

} // namespace

extern "C" {

VDTypeRef VDRetain(VDTypeRef ref) {
    if (const Object* o = object(ref))
        o->references.fetch_add(1, std::memory_order_relaxed);
    return ref;
}

void VDRelease(VDTypeRef ref) {
    const Object* o = object(ref);
    // Only the call that takes the count from 1 to 0 deletes. acq_rel makes writes made through
    // other references visible before the delete.
    if (o && o->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete o;
}

VDTypeID VDGetTypeID(VDTypeRef ref) {
    const Object* o = object(ref);
    return o ? o->typeID() : 0;
}

long VDLiveObjectCount(void) {
    return liveObjects.load();
}

VDTypeID VDImageGetTypeID(void) {
    return kImageTypeID;
}

VDImageRef VDImageCreate(int width, int height, int bytesPerRow, int alphaInfo, const uint8_t* bytes,
                         size_t length) {
    // alphaInfo must lie within the enum's range; any other check is left to vd::Image::make,
    // whose failure gives null. The bytes are copied, so the caller keeps its buffer.
    if (!bytes || alphaInfo < kVDImageAlphaNone || alphaInfo > kVDImageAlphaOnly)
        return nullptr;
    auto made = vd::Image::make(width, height, bytesPerRow, static_cast<vd::AlphaInfo>(alphaInfo),
                                std::vector<std::uint8_t>(bytes, bytes + length));
    return made ? vd::cgs::createImage(*made) : nullptr;
}

int VDImageGetWidth(VDImageRef ref) {
    const vd::Image* i = image(ref);
    return i ? i->width() : 0;
}

int VDImageGetHeight(VDImageRef ref) {
    const vd::Image* i = image(ref);
    return i ? i->height() : 0;
}

int VDImageGetBytesPerRow(VDImageRef ref) {
    const vd::Image* i = image(ref);
    return i ? i->bytesPerRow() : 0;
}

int VDImageGetAlphaInfo(VDImageRef ref) {
    const vd::Image* i = image(ref);
    return i ? static_cast<int>(i->alphaInfo()) : kVDImageAlphaNone;
}

const uint8_t* VDImageGetBytes(VDImageRef ref, size_t* length) {
    const vd::Image* i = image(ref);
    if (length)
        *length = i ? i->bytes().size() : 0;
    return i ? i->bytes().data() : nullptr;
}

VDTypeID VDArrayGetTypeID(void) {
    return kArrayTypeID;
}

VDArrayRef VDArrayCreate(const VDTypeRef* elements, VDIndex count) {
    // A negative count is rejected, and so are null elements when count is positive. A zero count
    // with null elements gives an empty array.
    if (count < 0 || (count > 0 && !elements))
        return nullptr;
    Object::Values held;
    held.reserve(static_cast<std::size_t>(count));
    for (VDIndex i = 0; i < count; ++i) {
        // A null element undoes the retains made so far, so a failed create leaves every element's
        // count as it was.
        if (!elements[i]) {
            for (VDTypeRef taken : held)
                VDRelease(taken);
            return nullptr;
        }
        held.push_back(VDRetain(elements[i]));
    }
    // From here the array owns one reference to each element, and the caller owns the array at
    // count 1.
    return reinterpret_cast<VDArrayRef>(new Object(std::move(held)));
}

VDIndex VDArrayGetCount(VDArrayRef ref) {
    const Object::Values* v = values(ref);
    return v ? static_cast<VDIndex>(v->size()) : 0;
}

VDTypeRef VDArrayGetValueAtIndex(VDArrayRef ref, VDIndex index) {
    const Object::Values* v = values(ref);
    if (!v || index < 0 || static_cast<std::size_t>(index) >= v->size())
        return nullptr;
    // The element is returned without a retain: it is borrowed and stays valid only while the
    // array holds it.
    return (*v)[static_cast<std::size_t>(index)];
}

} // extern "C"

namespace vd::cgs {

VDImageRef createImage(const Image& held) {
    // Copies the image into a new object at count 1, owned by the caller.
    return asImageRef(new Object(held));
}

// Accepts a reference of any type and gives null for arrays and for null; the entry points use
// this to tell images apart.
const Image* imageOf(VDTypeRef ref) {
    const Object* o = object(ref);
    return o ? std::get_if<Image>(&o->value) : nullptr;
}

} // namespace vd::cgs
