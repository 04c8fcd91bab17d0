#pragma once
// What each keyboard layout showed under each X cursor name, so that a switch of the XKB group
// can put it back before anyone else hears of the switch.
//
// Where the XKB group decides the language (plain XKB, a desktop that switches its layouts by
// locking groups), a layout shows the same cursors every time it is switched to, until
// something else changes them (the style, the scale, the theme). The window server notes here
// each cursor it installs while a layout is current; on the XKB event of a group switch, this
// hands it the new layout's record first, ahead of every other handler of the connection, so
// that the pointer changes with nothing but the X server's work before it. The program's own
// apply, which follows, then finds each name showing what it would install.
//
// A record stays true only while nothing but the group changes what is shown: a cursor noted
// for the current layout that differs from what its record holds under that name means
// something else changed (a new style, another scale), and every other layout's record is
// dropped, since they may show the old one.
//
// A layout is the name XKB gives its group (an atom: "Russian", "English (US)"), so a keymap
// loaded anew with the same layouts in another order keeps its records. While XKB events wait
// in the connection's queue the group may already be another than the one last seen: nothing
// is noted then. The queue is looked at once per delivery round of the connection (an apply
// runs within one): what the apply was for was decided before its first install.
//
// Main thread only; the display must outlive this object.

#include "platform/x11/x11_display.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vd::x11cursors {

class X11LayoutRecords {
  public:
    // One cursor as installed under an X name: what the X server holds (X11ServerCursors'
    // content key) and what the screen shows of it.
    struct Entry {
        std::uint64_t contentKey = 0;
        std::uint64_t screenKey = 0;
        std::size_t frameCount = 0;
        bool isDecoration = false;
        bool operator==(const Entry&) const = default;
    };
    using Record = std::map<std::string, Entry>; // by X name
    // Runs from the XKB event of a group switch with the new layout's record.
    using SwitchHandler = std::function<void(const Record& record)>;

    // Nothing is followed when the server has no XKB.
    X11LayoutRecords(X11Display& display, SwitchHandler switched);
    ~X11LayoutRecords();
    X11LayoutRecords(const X11LayoutRecords&) = delete;
    X11LayoutRecords& operator=(const X11LayoutRecords&) = delete;

    // Notes what `name` shows now, under the current layout (see above).
    void note(const std::string& name, const Entry& entry);
    // Drops every record (the theme or the deciding service changed, the cursors were reset).
    void forget();
    // How many layouts have a record (for tests).
    std::size_t recordCount() const { return records_.size(); }

  private:
    void onXkbEvent(XEvent& event);
    // The current layout, asked of the server when not known; nothing while XKB events wait
    // in the queue or when it cannot be read.
    std::optional<unsigned long> currentLayout();
    bool hasXkbEventsQueued() const;

    X11Display& display_;
    SwitchHandler switched_;
    int xkbEventType_ = 0; // 0: no XKB
    X11Display::HandlerToken handlerToken_ = 0;
    std::optional<int> group_;
    std::optional<std::vector<unsigned long>> groupNames_; // by group, atoms
    std::map<unsigned long, Record> records_;              // by layout
    // The layout notes go to, as found in one delivery round (one look at the queue a round).
    std::uint64_t noteRound_ = ~std::uint64_t{0};
    std::optional<unsigned long> noteLayout_;
};

} // namespace vd::x11cursors
