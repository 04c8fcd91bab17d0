#pragma once
// The cursor contents the X server holds for this process, each uploaded once.
//
// A content (a PixelCursor, told apart by its content key) is sent the first time a cursor of it
// is made: one server-side picture per frame (Render). Every cursor made of it afterwards is made
// by the server from those pictures (XRenderCreateCursor, XRenderCreateAnimCursor for animated
// ones): a few bytes on the wire, nothing converted or sent again. Each X name still needs a
// cursor of its own, because a cursor carries one name and a change by name re-points every
// cursor with that name, whoever holds it; the pictures are what is shared.
//
// Callers hold a Use for every content that one of their names shows. Contents no name shows any
// more stay (so that a switch back to a language finds them) up to kShownSetsKept times the
// pixels shown now, and at least kUnusedBytesKept bytes, the least recently shown freed first:
// what is kept scales with what is shown, so the other languages' sets of a desktop with up
// to nine sources stay at any cursor size (a group switch installs them from here). Without Render 0.8 every
// cursor is made from its pixels as before (Xcursor), and nothing is held.
//
// Main thread only; the display must outlive this object.

#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_display.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace vd::x11cursors {

class X11ServerCursors {
  public:
    // Pixels of contents that no name shows, kept for a switch back: at least this many bytes,
    // and as many as this many times the pixels shown.
    static constexpr std::size_t kUnusedBytesKept = 8u << 20;
    static constexpr std::size_t kShownSetsKept = 8;

    // Marks a content as shown by one name while it lives.
    class Use {
      public:
        Use() = default;
        Use(Use&& other) noexcept : owner_(other.owner_), key_(other.key_) { other.owner_ = nullptr; }
        Use& operator=(Use&& other) noexcept;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use() { reset(); }
        void reset();

      private:
        friend class X11ServerCursors;
        Use(X11ServerCursors* owner, std::uint64_t key) : owner_(owner), key_(key) {}
        X11ServerCursors* owner_ = nullptr;
        std::uint64_t key_ = 0;
    };

    explicit X11ServerCursors(X11Display& display, std::size_t unusedBytesKept = kUnusedBytesKept);
    ~X11ServerCursors();
    X11ServerCursors(const X11ServerCursors&) = delete;
    X11ServerCursors& operator=(const X11ServerCursors&) = delete;

    // A new cursor showing `pixels`, whose content key is `key`; the caller frees it. None when
    // the server cannot make it. `pixels` may be null when holds(key).
    unsigned long create(const PixelCursor* pixels, std::uint64_t key);
    // Whether the content `key` is held: a cursor of it needs no pixels.
    bool holds(std::uint64_t key) const { return contents_.count(key) > 0; }
    // Counts one more name showing the content `key` (made by create()) until the Use ends.
    Use use(std::uint64_t key);

    // What the server holds: contents and their bytes of pixels (shown or not), and the
    // contents uploaded so far (each upload sends a content's pixels).
    std::size_t heldContents() const { return contents_.size(); }
    std::size_t heldBytes() const { return heldBytes_; }
    std::size_t uploads() const { return uploads_; }

  private:
    struct Content {
        std::vector<unsigned long> pictures; // one per frame
        std::vector<std::uint32_t> delaysMs; // one per frame
        int xHot = 0;
        int yHot = 0;
        std::size_t bytes = 0;
        int users = 0;
        std::list<std::uint64_t>::iterator unusedAt; // valid while users == 0
    };

    bool upload(const PixelCursor& pixels, Content& content);
    unsigned long fromPictures(const Content& content);
    void release(std::uint64_t key);
    void trimUnused();
    void freePictures(Content& content);

    X11Display& display_;
    std::size_t unusedBytesKept_;
    bool hasAnimatedPictures_ = false; // Render 0.8: cursors from pictures, animated ones too
    std::map<std::uint64_t, Content> contents_;
    std::list<std::uint64_t> unused_; // least recently shown first
    std::size_t heldBytes_ = 0;
    std::size_t unusedBytes_ = 0;
    std::size_t uploads_ = 0;
};

} // namespace vd::x11cursors
