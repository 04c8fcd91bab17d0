#pragma once
// The input sources of this desktop session, from the service that decides what the user types
// in: the first of the given services (input-method frameworks, desktop layout services, in
// order of preference) that is there now, else the keyboard's own layouts (plain XKB). The
// choice is made anew whenever a service comes or goes (the services tell), and whenever the
// sources are asked for, so a framework that dies is left for the next service at the next poll
// and picked up again when it returns. Each change of service is reported once.
//
// A service that has no current source to offer (IBus before an engine is chosen) leaves the
// answer to the keyboard's layouts.

#include "platform/desktop/input_source_service.h"
#include "platform/input_sources.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class DesktopInputSources final : public InputSources {
  public:
    using Report = std::function<void(const std::string& line)>;

    // `keyboard` must outlive this object. `report` receives one line per change of service.
    DesktopInputSources(InputSources& keyboard, std::vector<std::unique_ptr<InputSourceService>> services,
                        Report report);
    ~DesktopInputSources() override;
    DesktopInputSources(const DesktopInputSources&) = delete;
    DesktopInputSources& operator=(const DesktopInputSources&) = delete;

    InputSourceRef copyCurrentKeyboardInputSource() override;
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    // Called for a switch in the service in use, and for a change of service.
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override;

    // The name of the service in use ("Fcitx5", "IBus", "XKB"), choosing afresh.
    std::string activeServiceName();
    // Whether the keyboard's XKB group alone decides the current source, as the service in use
    // was last chosen (no choice is made here: asked on every group switch).
    bool isDecidedByKeyboardGroup() const {
        return hasChosen_ && (!active_ || active_->keyboardGroupDecides());
    }

  private:
    InputSources& active();
    void notify();

    InputSources& keyboard_;
    std::vector<std::unique_ptr<InputSourceService>> services_;
    Report report_;
    InputSourceService* active_ = nullptr; // null: the keyboard's layouts
    bool hasChosen_ = false;
    std::function<void()> observer_;
};

} // namespace vd
