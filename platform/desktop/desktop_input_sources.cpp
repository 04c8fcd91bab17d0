/*
 * Passes every InputSources request to the source in use: the first available service in the given
 * order, or else the keyboard's own layouts. active() recomputes that choice on each call. The
 * observers hooked into the keyboard and into each service call notify() only for changes that
 * concern the source in use. The destructor clears those hooks, because each one captures this.
 */
#include "platform/desktop/desktop_input_sources.h"

namespace vd {

namespace {

constexpr const char* kKeyboardServiceName = "XKB";

} // namespace

DesktopInputSources::DesktopInputSources(InputSources& keyboard,
                                         std::vector<std::unique_ptr<InputSourceService>> services,
                                         Report report)
    : keyboard_(keyboard), services_(std::move(services)), report_(std::move(report)) {
    // A keyboard switch matters only when no service is chosen, or when the chosen service lets
    // the keyboard group decide.
    keyboard_.setSelectionChangedObserver([this] {
        if (!active_ || active_->followsKeyboard())
            notify();
    });
    for (const auto& service : services_) {
        InputSourceService* own = service.get();
        service->setProblemReport(report_);
        // A service's switches are passed on only while that service is the active one; `own` is
        // captured for that comparison.
        service->setSelectionChangedObserver([this, own] {
            if (active_ == own)
                notify();
        });
        service->setAvailabilityObserver([this] {
            // Compares the source in use before and after choosing again. If the active service
            // goes away, active() falls to the next available service or to the keyboard, and the
            // observer hears once. A service appearing behind a preferred one changes nothing and
            // stays unheard.
            InputSources* before = active_ ? static_cast<InputSources*>(active_) : &keyboard_;
            if (&active() != before)
                notify();
        });
    }
}

DesktopInputSources::~DesktopInputSources() {
    keyboard_.setSelectionChangedObserver({});
    for (const auto& service : services_) {
        service->setSelectionChangedObserver({});
        service->setAvailabilityObserver({});
        service->setProblemReport({});
    }
}

InputSources& DesktopInputSources::active() {
    InputSourceService* chosen = nullptr;
    bool isUndecided = false;
    for (const auto& service : services_) {
        if (service->isAvailable()) {
            chosen = service.get();
            break;
        }
        // Only the services ahead of the first available one are looked at, because the loop stops
        // there.
        isUndecided = isUndecided || service->isBeingVerified();
    }
    // Before the first choice, a service still being verified may yet be the one: the keyboard's
    // sources stand in meanwhile, and the choice is said once it is known.
    if (!hasChosen_ && !chosen && isUndecided)
        return keyboard_;
    // Also taken when nothing is available and nothing is being verified: the first choice then
    // falls to the keyboard and is reported once.
    if (!hasChosen_ || chosen != active_) {
        active_ = chosen;
        hasChosen_ = true;
        if (report_)
            report_(std::string("Input sources from ") +
                    (chosen ? chosen->serviceName() : std::string(kKeyboardServiceName)) + ": notification " +
                    (chosen ? chosen->selectionChangedNotificationName()
                            : keyboard_.selectionChangedNotificationName()));
    }
    return active_ ? static_cast<InputSources&>(*active_) : keyboard_;
}

std::string DesktopInputSources::activeServiceName() {
    // Called only for its side effect, so the name below reflects a fresh choice.
    active();
    return active_ ? active_->serviceName() : kKeyboardServiceName;
}

void DesktopInputSources::notify() {
    if (observer_) {
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

InputSourceRef DesktopInputSources::copyCurrentKeyboardInputSource() {
    InputSources& sources = active();
    InputSourceRef current = sources.copyCurrentKeyboardInputSource();
    // If the chosen service has no current source, the keyboard's current layout answers instead.
    if (!current && &sources != &keyboard_)
        return keyboard_.copyCurrentKeyboardInputSource();
    return current;
}

std::optional<std::vector<InputSourceRef>>
DesktopInputSources::createInputSourceList(const InputSourceFilter& filter, bool includeAllInstalled) {
    return active().createInputSourceList(filter, includeAllInstalled);
}

std::int32_t DesktopInputSources::selectInputSource(const InputSourceRef& source) {
    return active().selectInputSource(source);
}

// Being const, this reads the last choice and does not choose again.
std::string DesktopInputSources::selectionChangedNotificationName() const {
    return active_ ? active_->selectionChangedNotificationName()
                   : keyboard_.selectionChangedNotificationName();
}

} // namespace vd
