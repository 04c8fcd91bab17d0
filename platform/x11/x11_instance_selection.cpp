/*
 * Claims one running copy per X display by owning a selection through a private window, then also
 * claims the file lock. claim() checks for an owner and takes the selection under a server grab,
 * confirms ownership after XSync, and only then asks fileLock_. release() destroys the window,
 * which gives the selection up; it runs on failed claims and in the destructor.
 */
#include "platform/x11/x11_instance_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace vd {

namespace {

constexpr const char* kSelectionName = "_VAVEDOZAVEDAVI_RUNNING";

// The process id the owner's window carries; nothing when it carries none.
std::optional<long> ownerProcess(Display* display, Window owner) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, owner, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

} // namespace

X11InstanceSelection::X11InstanceSelection(X11Display& display, InstanceLock& fileLock,
                                           std::function<void(const InstanceClaim&)> heldByAnother)
    : display_(display), fileLock_(fileLock), heldByAnother_(std::move(heldByAnother)) {}

X11InstanceSelection::~X11InstanceSelection() {
    release();
}

void X11InstanceSelection::release() {
    // Does nothing when no window is held or the connection is gone.
    if (window_ == 0 || display_.isLost())
        return;
    XDestroyWindow(display_.handle(), window_); // the selection goes with its owner
    display_.flush();
    window_ = 0;
}

InstanceClaim X11InstanceSelection::claim() {
    // Once the selection is held, a later call only asks the file lock again.
    if (window_ != 0)
        return fileLock_.claim();
    Display* dpy = display_.handle();
    const std::string displayText = DisplayString(dpy);
    InstanceClaim claim;
    claim.location = "the X display " + displayText + " (selection " + kSelectionName + ")";
    if (display_.isLost()) {
        claim.outcome = InstanceClaim::Outcome::Refused;
        claim.problem = "the X display connection is lost";
        return claim;
    }
    const Atom selection = XInternAtom(dpy, kSelectionName, False);
    // The grab keeps other clients from taking the selection between the owner check and
    // XSetSelectionOwner.
    XGrabServer(dpy);
    const Window owner = XGetSelectionOwner(dpy, selection);
    if (owner == None) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        // An input-only 1x1 window at -1,-1 that is never mapped; it exists only to own the
        // selection and carry the pid.
        window_ = XCreateWindow(dpy, display_.rootWindow(), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWOverrideRedirect, &attributes);
        const unsigned long pid = static_cast<unsigned long>(::getpid());
        XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XSetSelectionOwner(dpy, selection, window_, CurrentTime);
    } else {
        claim.holder = ownerProcess(dpy, owner);
    }
    XUngrabServer(dpy);
    XSync(dpy, False);
    // After XSync, the owner query reflects the requests above. If the window is not the owner,
    // the claim is reported as held by another copy.
    if (owner != None || XGetSelectionOwner(dpy, selection) != window_) {
        release();
        claim.outcome = InstanceClaim::Outcome::HeldByAnother;
        if (heldByAnother_)
            heldByAnother_(claim);
        return claim;
    }
    // The same user's other copy on this display that has not got as far (or an older one
    // that does not claim the display) holds the file.
    const InstanceClaim file = fileLock_.claim();
    // If the file lock is not acquired, the selection is given up again, so nothing stays
    // half-claimed. The callback runs only for HeldByAnother, not for other failures.
    if (file.outcome != InstanceClaim::Outcome::Acquired) {
        release();
        if (file.outcome == InstanceClaim::Outcome::HeldByAnother && heldByAnother_)
            heldByAnother_(file);
    }
    return file;
}

} // namespace vd
