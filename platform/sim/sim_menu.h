#pragma once
// The simulated status menus, alerts and launch-at-login host: each records what it is given
// and is steered by tests (choosing a menu entry, answering a dialog).

#include "platform/alert.h"
#include "platform/login_item.h"
#include "platform/menu.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vd::sim {

class SimMenuService final : public MenuService {
  public:
    void setMenu(StatusItem& item, const MenuDescription& menu, ChoiceHandler onChoose) override;

    // The menu last given to `item`; nothing when it never got one.
    std::optional<MenuDescription> menuOf(const StatusItem& item) const;
    // The menu last given to any item; nothing before the first.
    const std::optional<MenuDescription>& lastMenu() const { return lastMenu_; }
    // The entry reached from the last menu by following `titles`; nothing when there is none.
    std::optional<MenuItemDescription> entry(const std::vector<std::string>& titles) const;
    // Chooses that entry as the user would: its handler runs at once (the menu has closed).
    // False, and nothing runs, when there is no such entry or it is disabled or has no action.
    bool choose(const std::vector<std::string>& titles);

    int setCount = 0; // menus given so far, to any item

  private:
    struct Shown {
        MenuDescription menu;
        ChoiceHandler onChoose;
    };
    std::map<const StatusItem*, Shown> shown_;
    const StatusItem* lastItem_ = nullptr;
    std::optional<MenuDescription> lastMenu_;
};

class SimAlerts final : public Alerts {
  public:
    // Answers each text-input alert with the next scripted response; when none is left the
    // alert is dismissed with its initial text. `whileOpen`, when set, runs while an alert is
    // open (as the main loop would serve timers then).
    TextInputAlertResponse runTextInput(const TextInputAlert& alert) override;
    void showMessage(const MessageAlert& alert) override { messages.push_back(alert); }
    void beep() override { ++beeps; }

    // A "button at `index` pressed with `text` in the field" response.
    static TextInputAlertResponse pressed(std::size_t index, std::string text) {
        return {index, std::move(text)};
    }

    std::deque<TextInputAlertResponse> answers;
    std::function<void()> whileOpen;
    std::vector<TextInputAlert> textInputAlerts; // every alert shown, in order
    std::vector<MessageAlert> messages;
    int beeps = 0;
};

class SimLoginItems final : public LoginItems {
  public:
    LoginItemMechanism mechanism() const override { return kind; }
    std::optional<std::filesystem::path> executablePath() const override { return executable; }
    std::optional<std::filesystem::path> bundlePath() const override { return bundle; }

    LoginItemMechanism kind = LoginItemMechanism::AutostartEntry;
    std::optional<std::filesystem::path> executable = std::filesystem::path("/usr/bin/VavedozaveDavi");
    std::optional<std::filesystem::path> bundle;
};

} // namespace vd::sim
