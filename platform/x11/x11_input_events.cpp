#include "platform/x11/x11_input_events.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vd {

namespace {

struct FreeModifierMap {
    void operator()(XModifierKeymap* map) const { XFreeModifiermap(map); }
};
using ModifierMap = std::unique_ptr<XModifierKeymap, FreeModifierMap>;

// Raw key events reach the root window from every keyboard since XInput 2.1.
std::optional<int> selectRawKeyEvents(Display* display, Window root) {
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &eventBase, &errorBase))
        return std::nullopt;
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return std::nullopt;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    if (XISelectEvents(display, root, &mask, 1) != Success)
        return std::nullopt;
    return opcode;
}

} // namespace

X11InputEvents::X11InputEvents(X11Display& display, std::function<double()> monotonicSeconds)
    : display_(display), monotonicSeconds_(std::move(monotonicSeconds)) {
    Display* dpy = display_.handle();
    xinputOpcode_ = selectRawKeyEvents(dpy, display_.rootWindow());
    if (xinputOpcode_)
        handlerTokens_.push_back(
            display_.addGenericHandler(*xinputOpcode_, [this](XEvent& event) { onRawKey(event); }));

    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor);

    // A changed keymap may change which keys are modifiers.
    if (const auto xkbType = display_.xkbEventType()) {
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbMapNotify, XkbModifierMapMask, XkbModifierMapMask);
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                              XkbAllNewKeyboardEventsMask);
        handlerTokens_.push_back(display_.addHandler(*xkbType, [this](XEvent& event) {
            const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
            if (xkbEvent.any.xkb_type == XkbMapNotify || xkbEvent.any.xkb_type == XkbNewKeyboardNotify)
                modifierKeycodesStale_ = true;
        }));
    }
    handlerTokens_.push_back(display_.addHandler(MappingNotify, [this](XEvent& event) {
        if (event.xmapping.request == MappingModifier || event.xmapping.request == MappingKeyboard)
            modifierKeycodesStale_ = true;
    }));
    // The root window's size follows its configure events; whatever else this connection
    // listens to on the root window is kept.
    XWindowAttributes attributes{};
    const long knownMask =
        XGetWindowAttributes(dpy, display_.rootWindow(), &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(dpy, display_.rootWindow(), knownMask | StructureNotifyMask);
    handlerTokens_.push_back(display_.addHandler(ConfigureNotify, [this](XEvent& event) {
        if (event.xconfigure.window == display_.rootWindow())
            rootSize_ = Size{static_cast<double>(event.xconfigure.width),
                             static_cast<double>(event.xconfigure.height)};
    }));
    display_.flush();
}

X11InputEvents::~X11InputEvents() {
    for (const auto token : handlerTokens_)
        display_.removeHandler(token);
}

double X11InputEvents::secondsSinceLastEvent(InputEventType type) const {
    const auto& last = type == InputEventType::FlagsChanged ? lastFlagsChanged_ : lastKeyDown_;
    if (!last)
        return std::numeric_limits<double>::max();
    return std::max(0.0, monotonicSeconds_() - *last);
}

void X11InputEvents::recordRawKey(int keycode, bool isPress) {
    if (modifierKeycodesStale_)
        refreshModifierKeycodes();
    const double now = monotonicSeconds_();
    if (modifierKeycodes_.count(keycode) != 0)
        lastFlagsChanged_ = now;
    else if (isPress)
        lastKeyDown_ = now;
}

void X11InputEvents::onRawKey(XEvent& event) {
    const XGenericEventCookie& cookie = event.xcookie;
    if ((cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease) || !cookie.data)
        return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    recordRawKey(raw->detail, cookie.evtype == XI_RawKeyPress);
}

void X11InputEvents::refreshModifierKeycodes() {
    if (display_.isLost())
        return;
    ModifierMap map(XGetModifierMapping(display_.handle()));
    if (!map)
        return;
    modifierKeycodes_.clear();
    const int count = 8 * map->max_keypermod;
    for (int i = 0; i < count; ++i)
        if (map->modifiermap[i] != 0)
            modifierKeycodes_.insert(map->modifiermap[i]);
    modifierKeycodesStale_ = false;
}

std::optional<Size> X11InputEvents::rootSize() const {
    if (display_.isLost())
        return std::nullopt;
    if (rootSize_)
        return rootSize_;
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display_.handle(), display_.rootWindow(), &root, &x, &y, &width, &height, &border,
                      &depth) ||
        display_.isLost())
        return std::nullopt;
    rootSize_ = Size{static_cast<double>(width), static_cast<double>(height)};
    return rootSize_;
}

Point X11InputEvents::mouseLocation() const {
    const auto size = rootSize();
    if (!size)
        return {};
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(display_.handle(), display_.rootWindow(), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons) ||
        display_.isLost())
        return {};
    lastReportedPointer_ = {rootX, rootY};
    return Point{static_cast<double>(rootX), size->height - rootY};
}

std::vector<Rect> X11InputEvents::screenFrames() const {
    const auto size = rootSize();
    if (!size)
        return {};
    return {Rect{0, 0, size->width, size->height}};
}

bool X11InputEvents::postMouseMoved(Point position) {
    if (display_.isLost() || !std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    // X coordinates are 16-bit.
    const auto coordinate = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    };
    const int x = coordinate(position.x);
    const int y = coordinate(position.y);
    Display* dpy = display_.handle();
    const bool inPlace = lastReportedPointer_ == std::pair{x, y};
    if (hasXTest_ && inPlace)
        XTestFakeRelativeMotionEvent(dpy, 0, 0, CurrentTime);
    else if (hasXTest_)
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    else if (inPlace)
        XWarpPointer(dpy, None, None, 0, 0, 0, 0, 0, 0);
    else
        XWarpPointer(dpy, None, display_.rootWindow(), 0, 0, 0, 0, x, y);
    display_.flush();
    return !display_.isLost();
}

} // namespace vd
