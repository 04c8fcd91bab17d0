#pragma once
// One connection to the X server, shared by the X11 adapters (keyboard layouts, key and pointer
// history, cursors).
//
// The main loop owns the waiting; this class owns the connection:
//   - watch fd() for readability and call dispatch() when it is readable;
//   - also call dispatchQueued() (or at least test hasQueuedEvents()) before every blocking
//     wait, because a request that waits for a reply (reading the current layout, the
//     pointer) may already have read events into the client-side queue, and those never make
//     the fd readable again. Both end by flushing requests that are still buffered.
//
// A display that goes away (server shut down or killed, connection broken) does not end the
// process: the connection is marked lost, every later call on it does nothing, and the lost
// handler runs once, from dispatch(). The caller must then stop watching fd(), destroy every
// object that uses this display, then the display itself, and may open a new one later.
// X protocol errors on this connection (a request naming a window that is gone, ...) are
// recorded (recordedError()) instead of ending the process.

#include "platform/process.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Xlib's own declarations, so that users of this header need not see Xlib's macros.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace vd {

using X11WindowID = unsigned long;

// An X protocol error seen on the connection.
struct ProtocolError {
    int errorCode = 0;
    int requestCode = 0;
    int minorCode = 0;
    unsigned long serial = 0;
};

class X11Display {
  public:
    using EventHandler = std::function<void(XEvent& event)>;
    using HandlerToken = std::uint64_t;

    // Opens the display `name` (for example ":1"). Nothing when it cannot be opened or the
    // name is empty.
    static std::unique_ptr<X11Display> open(const std::string& name);
    // Opens the display named by the environment variable DISPLAY.
    static std::unique_ptr<X11Display> openFromEnvironment(const Process& process);

    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // The Xlib connection, for the adapters; never null while this object exists.
    Display* handle() const { return display_.get(); }
    // The connection's socket, to watch for readability.
    int fd() const;
    X11WindowID rootWindow() const;
    const std::string& name() const { return name_; }

    // Reads every event that has arrived, without blocking, and hands each to the handlers of
    // its type in the order they were added; then flushes the output buffer. Runs the lost
    // handler once when the connection has gone. Handlers may add or remove handlers; they
    // must not destroy this object.
    void dispatch();
    // The same for the events already in the client-side queue only: reads nothing from the
    // socket (whatever is there makes it readable), so costs no system call when none wait.
    void dispatchQueued();
    // True when events already sit in the client-side queue (see the note at the top).
    bool hasQueuedEvents() const;
    // Sends buffered requests now.
    void flush();
    // Counts the calls of dispatch() and dispatchQueued() and the events handed out: what was
    // learnt from the queue holds while it stays the same (events read meanwhile wait).
    std::uint64_t deliveryRounds() const { return deliveryRounds_; }

    // Handlers for core and extension events by their event type (for XKB, xkbEventType()).
    HandlerToken addHandler(int eventType, EventHandler handler);
    // The same, run before every handler added with addHandler() (among themselves in the
    // order added): for work that must go out before anyone else hears of the event.
    HandlerToken addFirstHandler(int eventType, EventHandler handler);
    // Handlers for generic events (XInput 2 and others) of the extension with this major
    // opcode. The cookie's data is already fetched when the handler runs.
    HandlerToken addGenericHandler(int extensionOpcode, EventHandler handler);
    // Work run at the end of every call of dispatch() and dispatchQueued(), before the flush:
    // the end of a turn of the main loop, which calls dispatchQueued() before it waits.
    HandlerToken addRoundEndHandler(std::function<void()> work);
    void removeHandler(HandlerToken token);

    // The XKB extension's event type, or nothing when the server has no usable XKB.
    std::optional<int> xkbEventType() const { return xkbEventType_; }

    bool isLost() const { return isLost_; }
    // Runs once, from dispatch(), after the connection broke. One handler; an empty function
    // removes it.
    void setLostHandler(std::function<void()> handler) { lostHandler_ = std::move(handler); }

    // The first protocol error on this connection since the last clearRecordedError(), if any.
    std::optional<ProtocolError> recordedError() const { return recordedError_; }
    void clearRecordedError() { recordedError_.reset(); }
    // Sends every buffered request, waits until the server has handled them, and returns
    // the first protocol error they caused (the recorded error is cleared beforehand).
    // Events read meanwhile stay queued for dispatch().
    std::optional<ProtocolError> syncAndCheckErrors();

  private:
    struct CloseDisplay {
        void operator()(Display* display) const;
    };
    struct Handler {
        bool isGeneric = false;
        bool isFirst = false;
        int key = 0; // event type, or the extension opcode for generic events
        EventHandler function;
    };

    X11Display(Display* display, std::string name);
    void deliver(XEvent& event);
    // Hands out queued events while XEventsQueued(queueMode) reports some, then flushes.
    void deliverEvents(int queueMode);
    void reportLossOnce();

    friend struct X11DisplayErrorHooks;

    std::unique_ptr<Display, CloseDisplay> display_;
    std::string name_;
    std::optional<int> xkbEventType_;
    std::map<HandlerToken, Handler> handlers_;
    std::map<HandlerToken, std::function<void()>> roundEndHandlers_;
    HandlerToken nextToken_ = 1;
    bool isLost_ = false;
    std::uint64_t deliveryRounds_ = 0;
    unsigned long flushedBefore_ = 0; // the request number that was next at the last flush
    bool hasReportedLoss_ = false;
    std::function<void()> lostHandler_;
    std::optional<ProtocolError> recordedError_;
};

} // namespace vd
