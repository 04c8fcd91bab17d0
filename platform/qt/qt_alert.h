#pragma once
// Modal alerts as Qt dialogs: a small dialog with a heading, an explanation, a text field and
// push buttons (the first the default, shown rightmost); a message box; and the display's bell.
// The dialogs run nested event loops, so timers and signals keep being served; terminating
// the application closes an open dialog as dismissed.

#include "platform/alert.h"

namespace vd::qt {

class QtAlerts final : public Alerts {
  public:
    TextInputAlertResponse runTextInput(const TextInputAlert& alert) override;
    void showMessage(const MessageAlert& alert) override;
    void beep() override;
};

} // namespace vd::qt
