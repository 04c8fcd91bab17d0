/*
 * Keeps cursor contents on the X server as Render pictures, keyed by content key, with a count of
 * the names showing each and a list of the ones no name shows. create uploads a content the first
 * time its key is seen and then builds every cursor from its pictures. use and Use::reset count
 * names up and down. When the last name goes, release puts the content at the back of unused_, and
 * trimUnused frees from the front while unused bytes exceed the bound. heldBytes_ and unusedBytes_
 * are kept as running totals. A content is in unused_, with unusedAt pointing at its node, exactly
 * while its users count is zero.
 */
#include "platform/x11/x11_server_cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vd::x11cursors {

namespace {

struct ImagesDeleter {
    void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};

// The cursor made from the pixels themselves, every frame sent (Xcursor).
Cursor fromPixels(Display* display, const PixelCursor& pixels) {
    // nimage starts at zero and grows as each image is added, so on an early return the deleter
    // frees only the images made so far.
    std::unique_ptr<XcursorImages, ImagesDeleter> images(
        XcursorImagesCreate(static_cast<int>(pixels.frames.size())));
    if (!images)
        return None;
    for (std::size_t index = 0; index < pixels.frames.size(); ++index) {
        const auto& frame = pixels.frames[index];
        XcursorImage* image = XcursorImageCreate(pixels.width, pixels.height);
        if (!image)
            return None;
        // The nominal size is the larger side: a 24x32 cursor gets size 32.
        image->size = static_cast<XcursorDim>(std::max(pixels.width, pixels.height));
        image->xhot = static_cast<XcursorDim>(pixels.xHot);
        image->yhot = static_cast<XcursorDim>(pixels.yHot);
        image->delay = pixels.delayOfFrame(index);
        std::memcpy(image->pixels, frame.data(), frame.size() * sizeof(XcursorPixel));
        images->images[images->nimage++] = image;
    }
    return XcursorImagesLoadCursor(display, images.get());
}

// The first byte in memory of the integer 1 is 1 only on a little-endian machine, which then gives
// LSBFirst. The XImage in upload uses this to describe the frames' in-memory uint32 layout.
int nativeByteOrder() {
    const std::uint32_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? LSBFirst : MSBFirst;
}

} // namespace

X11ServerCursors::Use& X11ServerCursors::Use::operator=(Use&& other) noexcept {
    // The self-assignment guard matters: without it, reset would release the very key being kept.
    if (this != &other) {
        reset();
        owner_ = other.owner_;
        key_ = other.key_;
        other.owner_ = nullptr;
    }
    return *this;
}

void X11ServerCursors::Use::reset() {
    if (owner_)
        owner_->release(key_);
    // Clearing owner_ makes reset idempotent, so the destructor after an explicit reset releases
    // nothing twice.
    owner_ = nullptr;
}

X11ServerCursors::X11ServerCursors(X11Display& display, std::size_t unusedBytesKept)
    : display_(display), unusedBytesKept_(unusedBytesKept) {
    if (display_.isLost())
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Animated cursors from pictures need Render 0.8 and an ARGB32 format. Version 0.10 passes on
    // its minor number, and 1.0 passes on its major.
    hasAnimatedPictures_ = XRenderQueryExtension(display_.handle(), &eventBase, &errorBase) &&
                           XRenderQueryVersion(display_.handle(), &major, &minor) &&
                           (major > 0 || minor >= 8) &&
                           XRenderFindStandardFormat(display_.handle(), PictStandardARGB32) != nullptr;
}

X11ServerCursors::~X11ServerCursors() {
    for (auto& [key, content] : contents_)
        freePictures(content);
}

unsigned long X11ServerCursors::create(const PixelCursor* pixels, std::uint64_t key) {
    if (display_.isLost())
        return None;
    auto found = contents_.find(key);
    if (found == contents_.end()) {
        if (!pixels || pixels->frames.empty())
            return None;
        Content content;
        // Without Render, or when an upload fails, the cursor is made from the pixels and nothing
        // is held, so a later create with null pixels for this key returns None.
        if (!hasAnimatedPictures_ || !upload(*pixels, content))
            return fromPixels(display_.handle(), *pixels);
        heldBytes_ += content.bytes;
        // Held as unused until a name shows it.
        unused_.push_back(key);
        content.unusedAt = std::prev(unused_.end());
        unusedBytes_ += content.bytes;
        found = contents_.emplace(key, std::move(content)).first;
    }
    const Cursor cursor = fromPictures(found->second);
    // The cursor has its own copy: the content may go at once when it is too much to keep.
    trimUnused();
    return cursor;
}

X11ServerCursors::Use X11ServerCursors::use(std::uint64_t key) {
    const auto found = contents_.find(key);
    if (found == contents_.end())
        return {};
    auto& content = found->second;
    // Only the first user takes the content off the unused list; the stored iterator makes that
    // erase constant time.
    if (content.users++ == 0) {
        unused_.erase(content.unusedAt);
        unusedBytes_ -= content.bytes;
    }
    return Use(this, key);
}

void X11ServerCursors::release(std::uint64_t key) {
    const auto found = contents_.find(key);
    // An unknown key, or a content whose count is already zero, is ignored, so an extra release
    // cannot drive users below zero.
    if (found == contents_.end() || found->second.users == 0)
        return;
    auto& content = found->second;
    if (--content.users > 0)
        return;
    // Appending at the back marks this content as the most recently shown of the unused ones, so
    // it is the last to be trimmed.
    unused_.push_back(key);
    content.unusedAt = std::prev(unused_.end());
    unusedBytes_ += content.bytes;
    trimUnused();
}

void X11ServerCursors::trimUnused() {
    // Freeing unused contents leaves what is shown as it is, so the bound holds for the loop.
    const std::size_t bound = std::max(unusedBytesKept_, kShownSetsKept * (heldBytes_ - unusedBytes_));
    while (unusedBytes_ > bound && !unused_.empty()) {
        const auto found = contents_.find(unused_.front());
        unused_.pop_front();
        unusedBytes_ -= found->second.bytes;
        heldBytes_ -= found->second.bytes;
        freePictures(found->second);
        contents_.erase(found);
    }
}

bool X11ServerCursors::upload(const PixelCursor& pixels, Content& content) {
    Display* dpy = display_.handle();
    XRenderPictFormat* format = XRenderFindStandardFormat(dpy, PictStandardARGB32);
    if (!format || pixels.width < 1 || pixels.height < 1)
        return false;
    const auto width = static_cast<unsigned>(pixels.width);
    const auto height = static_cast<unsigned>(pixels.height);
    GC gc = nullptr;
    for (std::size_t index = 0; index < pixels.frames.size(); ++index) {
        const auto& frame = pixels.frames[index];
        // A frame that does not hold exactly width times height pixels stops the loop, and the
        // count check below then turns this into a failure.
        if (frame.size() != std::size_t{width} * height)
            break;
        XImage image{};
        image.width = pixels.width;
        image.height = pixels.height;
        image.format = ZPixmap;
        // The XImage only wraps the frame's memory; XPutImage reads from it directly and nothing
        // is written to it.
        image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(frame.data()));
        image.byte_order = nativeByteOrder();
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 32;
        image.depth = 32;
        image.bits_per_pixel = 32;
        image.bytes_per_line = pixels.width * 4;
        if (!XInitImage(&image))
            break;
        // Each frame a pixmap of its own, kept by its picture.
        const Pixmap pixmap = XCreatePixmap(dpy, display_.rootWindow(), width, height, 32);
        if (!gc)
            gc = XCreateGC(dpy, pixmap, 0, nullptr);
        XPutImage(dpy, pixmap, gc, &image, 0, 0, 0, 0, width, height);
        content.pictures.push_back(XRenderCreatePicture(dpy, pixmap, format, 0, nullptr));
        content.delaysMs.push_back(pixels.delayOfFrame(index));
        // The pixmap can be freed at once because the picture keeps it alive on the server.
        XFreePixmap(dpy, pixmap);
    }
    if (gc)
        XFreeGC(dpy, gc);
    // A partial upload frees the pictures it made and reports failure, so create falls back to
    // Xcursor.
    if (content.pictures.size() != pixels.frames.size()) {
        freePictures(content);
        return false;
    }
    content.xHot = pixels.xHot;
    content.yHot = pixels.yHot;
    // For example, three 32x32 frames come to 32*32*4*3 = 12,288 bytes.
    content.bytes = std::size_t{width} * height * 4 * content.pictures.size();
    ++uploads_;
    return true;
}

unsigned long X11ServerCursors::fromPictures(const Content& content) {
    Display* dpy = display_.handle();
    const auto xHot = static_cast<unsigned>(content.xHot);
    const auto yHot = static_cast<unsigned>(content.yHot);
    // A single picture makes a static cursor directly, with no animation wrapper.
    if (content.pictures.size() == 1)
        return XRenderCreateCursor(dpy, content.pictures.front(), xHot, yHot);
    std::vector<XAnimCursor> frames;
    frames.reserve(content.pictures.size());
    for (std::size_t index = 0; index < content.pictures.size(); ++index)
        frames.push_back(
            {XRenderCreateCursor(dpy, content.pictures[index], xHot, yHot), content.delaysMs[index]});
    const Cursor cursor = XRenderCreateAnimCursor(dpy, static_cast<int>(frames.size()), frames.data());
    // The animated cursor keeps its frames.
    for (const auto& frame : frames)
        XFreeCursor(dpy, frame.cursor);
    return cursor;
}

void X11ServerCursors::freePictures(Content& content) {
    // On a lost connection no requests are sent, but the list is cleared either way, so the
    // content holds no pictures afterwards.
    if (!display_.isLost())
        for (const auto picture : content.pictures)
            XRenderFreePicture(display_.handle(), picture);
    content.pictures.clear();
}

} // namespace vd::x11cursors
