#pragma once
// An X client that acts as the user and the desktop would: presses keys and moves the pointer
// through the XTest extension, switches the keyboard group, and edits properties. It works on
// its own connection, so the events it causes reach other clients as real ones. Used by
// end-to-end checks under a virtual X server.

#include "platform/geometry.h"
#include "platform/x11/x11_display.h"

#include <optional>
#include <string>
#include <string_view>

namespace vd {

class X11InputDriver {
  public:
    // `display` must outlive this object.
    explicit X11InputDriver(X11Display& display);

    // Whether the server has XTest (pressKey and movePointer need it).
    bool hasXTest() const { return hasXTest_; }
    // The keycode producing the keysym named `keysymName` ("a", "Shift_L"), if any.
    std::optional<int> keycode(const std::string& keysymName) const;
    // A key press or release as a keyboard would send it.
    bool pressKey(int keycode, bool isPress);
    // Moves the pointer as a mouse would; top-left origin.
    bool movePointer(Point position);
    // The pointer on the default screen; top-left origin.
    std::optional<Point> pointer() const;
    // Locks the core keyboard's group, as a layout switcher would.
    bool lockKeyboardGroup(int group);

    // Root window properties holding 8-bit strings.
    bool setRootStringProperty(const std::string& name, std::string_view value);
    bool deleteProperty(X11WindowID window, const std::string& name);
    bool deleteRootProperty(const std::string& name) { return deleteProperty(display_.rootWindow(), name); }

    // Waits until the server has handled every request sent so far.
    void sync();

  private:
    X11Display& display_;
    bool hasXTest_ = false;
};

} // namespace vd
