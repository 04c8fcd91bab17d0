#pragma once
// Modal alerts: a message with a one-line text field and a row of buttons, a plain message,
// and the system beep. While an alert is open the main loop keeps serving timers and signals.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vd {

enum class AlertStyle { Informational, Warning, Critical };

struct TextInputAlert {
    std::string messageText;     // the heading
    std::string informativeText; // the explanation under it
    AlertStyle style = AlertStyle::Informational;
    std::string text;        // the field's initial content
    std::string placeholder; // shown while the field is empty
    double fieldWidth = 220; // points
    double fieldHeight = 24; // points
    // The first is the default button (Return presses it); the host lays them out in its own
    // order.
    std::vector<std::string> buttons;
};

struct TextInputAlertResponse {
    // The index in `buttons` of the button pressed; nothing when the alert was dismissed
    // otherwise (closed, Escape, the application terminating).
    std::optional<std::size_t> button;
    std::string text; // the field's content as the user left it, untrimmed
};

struct MessageAlert {
    std::string messageText;
    std::string informativeText;
    AlertStyle style = AlertStyle::Informational;
};

class Alerts {
  public:
    virtual ~Alerts() = default;
    // Shows the alert and returns once the user has answered it.
    virtual TextInputAlertResponse runTextInput(const TextInputAlert& alert) = 0;
    // Shows the message with a single button to dismiss it and returns once it is dismissed.
    virtual void showMessage(const MessageAlert& alert) = 0;
    virtual void beep() = 0;
};

// No dialogs on this host: every alert is dismissed at once.
class NoAlerts final : public Alerts {
  public:
    TextInputAlertResponse runTextInput(const TextInputAlert& alert) override {
        return {std::nullopt, alert.text};
    }
    void showMessage(const MessageAlert&) override {}
    void beep() override {}
};

} // namespace vd
