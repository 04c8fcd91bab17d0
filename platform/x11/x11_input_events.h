#pragma once
// The keyboard's recent history, the pointer and the screen over X11.
//
// Key history comes from XInput 2 raw key events on the root window, which arrive whatever
// window has the focus: a raw press of a modifier key, or its release, counts as a modifier
// change (FlagsChanged); a raw press of any other key counts as a key down (KeyDown). Which
// keycodes are modifiers is read from the modifier mapping, again after the keymap changes.
// The times are taken from the monotonic clock given at construction when dispatch() hands
// the event over. Before the first such event the answer is the largest finite double
// ("no history"), as it is when the server has no XInput 2.
//
// Coordinates: X puts the origin at the top left of the screen; mouseLocation() and
// screenFrames() turn them into y-up coordinates against the default screen's height. The
// screen list holds the default screen only.

#include "platform/input_events.h"
#include "platform/x11/x11_display.h"

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vd {

class X11InputEvents final : public InputEvents {
  public:
    // `display` must outlive this object; `monotonicSeconds` is the clock of the key history.
    X11InputEvents(X11Display& display, std::function<double()> monotonicSeconds);
    ~X11InputEvents() override;
    X11InputEvents(const X11InputEvents&) = delete;
    X11InputEvents& operator=(const X11InputEvents&) = delete;

    // Seconds since the last key down or modifier change seen; never negative.
    double secondsSinceLastEvent(InputEventType type) const override;
    Point mouseLocation() const override;
    std::vector<Rect> screenFrames() const override;
    // Moves the pointer to `position` (top-left origin) as a device would, through the XTest
    // extension; without XTest, warps the pointer there. A move to the place mouseLocation()
    // last reported is a move in place: the pointer may have gone on since that answer, and
    // going back there would undo the user's own movement, so it is sent as a motion of zero.
    // False when the connection is lost.
    bool postMouseMoved(Point position) override;

    // Whether raw key events are being received (XInput 2.1 or later is present).
    bool isTrackingKeys() const { return xinputOpcode_.has_value(); }

    // Records one raw key event as dispatch() does; `isPress` false for a release.
    void recordRawKey(int keycode, bool isPress);

  private:
    // The root window's size: asked once, then followed through its ConfigureNotify events (a
    // screen resized through RandR sends one).
    std::optional<Size> rootSize() const;
    void onRawKey(XEvent& event);
    void refreshModifierKeycodes();

    X11Display& display_;
    std::function<double()> monotonicSeconds_;
    std::optional<int> xinputOpcode_;
    bool hasXTest_ = false;
    mutable std::optional<std::pair<int, int>> lastReportedPointer_; // top-left origin
    mutable std::optional<Size> rootSize_;
    std::set<int> modifierKeycodes_;
    bool modifierKeycodesStale_ = true;
    std::optional<double> lastKeyDown_;
    std::optional<double> lastFlagsChanged_;
    std::vector<X11Display::HandlerToken> handlerTokens_;
};

} // namespace vd
