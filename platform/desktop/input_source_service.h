#pragma once
// One desktop service that decides what the user types in (an input-method framework, a desktop's
// layout service): the input sources it offers, and whether it is there to ask. The choice among
// the services is DesktopInputSources'.

#include "platform/input_sources.h"

#include <functional>
#include <string>

namespace vd {

class InputSourceService : public InputSources {
  public:
    // "Fcitx5", "IBus": for the log.
    virtual std::string serviceName() const = 0;
    // Whether the service answers now. Cheap enough to ask on every poll: a service that can
    // only be found by trying keeps its own pace.
    virtual bool isAvailable() = 0;
    // Called on the main thread when the service appears or goes. One observer; an empty
    // function removes it.
    virtual void setAvailabilityObserver(std::function<void()> observer) = 0;
    // Whether the service is found and its first answer, which tells whether it is the one that
    // decides, is still awaited (bounded by the call's timeout). The first choice among the
    // services waits for it, so that a launch does not say the keyboard decides and then not.
    virtual bool isBeingVerified() const { return false; }
    // Whether a change of the keyboard's XKB state is a switch of this service's source (a
    // desktop that switches its sources by locking XKB groups and says nothing else).
    virtual bool followsKeyboard() const { return false; }
    // Whether the keyboard's XKB group alone tells which of this service's sources is current
    // (each group always stands for the same source), so that a group switch is known to be a
    // switch to the source its group stood for the last time.
    virtual bool keyboardGroupDecides() const { return false; }
    // Where the service reports a bound its replies went past (once per kind of bound, never
    // the text itself) and its falling silent; an empty function drops the lines.
    virtual void setProblemReport(std::function<void(const std::string& line)>) {}
};

} // namespace vd
