#include "platform/x11/x11_input_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace vd {

X11InputDriver::X11InputDriver(X11Display& display) : display_(display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_.handle(), &eventBase, &errorBase, &major, &minor);
}

std::optional<int> X11InputDriver::keycode(const std::string& keysymName) const {
    if (display_.isLost())
        return std::nullopt;
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    if (keysym == NoSymbol)
        return std::nullopt;
    const KeyCode code = XKeysymToKeycode(display_.handle(), keysym);
    if (code == 0)
        return std::nullopt;
    return static_cast<int>(code);
}

bool X11InputDriver::pressKey(int keycode, bool isPress) {
    if (!hasXTest_ || display_.isLost())
        return false;
    XTestFakeKeyEvent(display_.handle(), static_cast<unsigned>(keycode), isPress ? True : False, CurrentTime);
    display_.flush();
    return !display_.isLost();
}

bool X11InputDriver::movePointer(Point position) {
    if (!hasXTest_ || display_.isLost())
        return false;
    Display* dpy = display_.handle();
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), static_cast<int>(std::lround(position.x)),
                         static_cast<int>(std::lround(position.y)), CurrentTime);
    display_.flush();
    return !display_.isLost();
}

std::optional<Point> X11InputDriver::pointer() const {
    if (display_.isLost())
        return std::nullopt;
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(display_.handle(), display_.rootWindow(), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons))
        return std::nullopt;
    return Point{static_cast<double>(rootX), static_cast<double>(rootY)};
}

bool X11InputDriver::lockKeyboardGroup(int group) {
    if (display_.isLost() || group < 0)
        return false;
    const bool sent = XkbLockGroup(display_.handle(), XkbUseCoreKbd, static_cast<unsigned>(group));
    display_.flush();
    return sent && !display_.isLost();
}

bool X11InputDriver::setRootStringProperty(const std::string& name, std::string_view value) {
    if (display_.isLost())
        return false;
    Display* dpy = display_.handle();
    const Atom atom = XInternAtom(dpy, name.c_str(), False);
    XChangeProperty(dpy, display_.rootWindow(), atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    return !display_.syncAndCheckErrors() && !display_.isLost();
}

bool X11InputDriver::deleteProperty(X11WindowID window, const std::string& name) {
    if (display_.isLost())
        return false;
    Display* dpy = display_.handle();
    const Atom atom = XInternAtom(dpy, name.c_str(), False);
    XDeleteProperty(dpy, window, atom);
    return !display_.syncAndCheckErrors() && !display_.isLost();
}

void X11InputDriver::sync() {
    if (!display_.isLost())
        XSync(display_.handle(), False);
}

} // namespace vd
