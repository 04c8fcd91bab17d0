#include "platform/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vd {

// Xlib reports errors through process-wide handlers whose defaults end the process. These
// hooks route the errors of our own connections to their X11Display and leave every other
// connection (another library's) to the handlers that were there before.
struct X11DisplayErrorHooks {
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::map<Display*, X11Display*>& displays() {
        static std::map<Display*, X11Display*> d;
        return d;
    }
    static XErrorHandler& previousErrorHandler() {
        static XErrorHandler h = nullptr;
        return h;
    }
    static XIOErrorHandler& previousIOErrorHandler() {
        static XIOErrorHandler h = nullptr;
        return h;
    }

    static X11Display* find(Display* display) {
        std::lock_guard lock(mutex());
        const auto it = displays().find(display);
        return it == displays().end() ? nullptr : it->second;
    }

    static int onError(Display* display, XErrorEvent* event) {
        if (X11Display* owner = find(display)) {
            if (!owner->recordedError_)
                owner->recordedError_ =
                    ProtocolError{event->error_code, event->request_code, event->minor_code, event->serial};
            return 0;
        }
        const XErrorHandler previous = previousErrorHandler();
        return previous ? previous(display, event) : 0;
    }

    // Returning lets Xlib go on to the connection's exit handler (onConnectionLost) instead of
    // ending the process.
    static int onIOError(Display* display) {
        if (find(display))
            return 0;
        const XIOErrorHandler previous = previousIOErrorHandler();
        return previous ? previous(display) : 0;
    }

    static void onConnectionLost(Display*, void* owner) { static_cast<X11Display*>(owner)->isLost_ = true; }

    static void add(X11Display* owner) {
        static std::once_flag installed;
        std::call_once(installed, [] {
            previousErrorHandler() = XSetErrorHandler(&X11DisplayErrorHooks::onError);
            previousIOErrorHandler() = XSetIOErrorHandler(&X11DisplayErrorHooks::onIOError);
        });
        {
            std::lock_guard lock(mutex());
            displays()[owner->handle()] = owner;
        }
        XSetIOErrorExitHandler(owner->handle(), &X11DisplayErrorHooks::onConnectionLost, owner);
    }

    static void remove(Display* display) {
        std::lock_guard lock(mutex());
        displays().erase(display);
    }
};

void X11Display::CloseDisplay::operator()(Display* display) const {
    XCloseDisplay(display);
}

std::unique_ptr<X11Display> X11Display::open(const std::string& name) {
    if (name.empty())
        return nullptr;
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Display>(new X11Display(display, name));
}

std::unique_ptr<X11Display> X11Display::openFromEnvironment(const Process& process) {
    const std::string* name = process.variable("DISPLAY");
    return name ? open(*name) : nullptr;
}

X11Display::X11Display(Display* display, std::string name) : display_(display), name_(std::move(name)) {
    X11DisplayErrorHooks::add(this);
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
        xkbEventType_ = eventBase;
}

X11Display::~X11Display() {
    // Closing may still report errors of requests in flight: the hooks keep this connection
    // until it is closed.
    Display* display = display_.get();
    display_.reset();
    X11DisplayErrorHooks::remove(display);
}

int X11Display::fd() const {
    return ConnectionNumber(display_.get());
}

X11WindowID X11Display::rootWindow() const {
    return DefaultRootWindow(display_.get());
}

bool X11Display::hasQueuedEvents() const {
    return !isLost_ && XEventsQueued(display_.get(), QueuedAlready) > 0;
}

void X11Display::flush() {
    // Xlib's flush also reads the socket, a system call for nothing when no request was made
    // since the last one (the loop flushes before every wait).
    if (isLost_ || NextRequest(display_.get()) == flushedBefore_)
        return;
    XFlush(display_.get());
    flushedBefore_ = NextRequest(display_.get());
}

void X11Display::dispatch() {
    deliverEvents(QueuedAfterFlush);
}

void X11Display::dispatchQueued() {
    deliverEvents(QueuedAlready);
}

void X11Display::deliverEvents(int queueMode) {
    ++deliveryRounds_;
    while (!isLost_ && XEventsQueued(display_.get(), queueMode) > 0) {
        XEvent event;
        XNextEvent(display_.get(), &event);
        deliver(event);
    }
    for (auto it = roundEndHandlers_.begin(); it != roundEndHandlers_.end() && !isLost_;) {
        const HandlerToken token = it->first;
        const auto work = it->second; // it may remove itself
        work();
        it = roundEndHandlers_.upper_bound(token);
    }
    flush();
    if (isLost_)
        reportLossOnce();
}

void X11Display::reportLossOnce() {
    if (hasReportedLoss_)
        return;
    hasReportedLoss_ = true;
    if (lostHandler_) {
        const auto handler = lostHandler_; // the handler may replace itself
        handler();
    }
}

void X11Display::deliver(XEvent& event) {
    ++deliveryRounds_;
    const bool isGeneric = event.type == GenericEvent;
    const int key = isGeneric ? event.xcookie.extension : event.type;
    std::vector<HandlerToken> matching;
    for (const auto& [token, handler] : handlers_)
        if (handler.isGeneric == isGeneric && handler.key == key)
            matching.push_back(token);
    std::stable_partition(matching.begin(), matching.end(),
                          [this](HandlerToken token) { return handlers_.at(token).isFirst; });
    if (matching.empty())
        return;

    const bool hasCookie = isGeneric && XGetEventData(display_.get(), &event.xcookie);
    if (isGeneric && !hasCookie)
        return;
    for (const HandlerToken token : matching) {
        const auto it = handlers_.find(token); // an earlier handler may have removed it
        if (it == handlers_.end())
            continue;
        const EventHandler function = it->second.function;
        function(event);
    }
    if (hasCookie)
        XFreeEventData(display_.get(), &event.xcookie);
}

X11Display::HandlerToken X11Display::addHandler(int eventType, EventHandler handler) {
    const HandlerToken token = nextToken_++;
    handlers_.emplace(token, Handler{false, false, eventType, std::move(handler)});
    return token;
}

X11Display::HandlerToken X11Display::addFirstHandler(int eventType, EventHandler handler) {
    const HandlerToken token = nextToken_++;
    handlers_.emplace(token, Handler{false, true, eventType, std::move(handler)});
    return token;
}

X11Display::HandlerToken X11Display::addGenericHandler(int extensionOpcode, EventHandler handler) {
    const HandlerToken token = nextToken_++;
    handlers_.emplace(token, Handler{true, false, extensionOpcode, std::move(handler)});
    return token;
}

X11Display::HandlerToken X11Display::addRoundEndHandler(std::function<void()> work) {
    const HandlerToken token = nextToken_++;
    roundEndHandlers_.emplace(token, std::move(work));
    return token;
}

void X11Display::removeHandler(HandlerToken token) {
    handlers_.erase(token);
    roundEndHandlers_.erase(token);
}

std::optional<ProtocolError> X11Display::syncAndCheckErrors() {
    recordedError_.reset();
    if (isLost_)
        return std::nullopt;
    XSync(display_.get(), False);
    return recordedError_;
}

} // namespace vd
