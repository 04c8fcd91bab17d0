#pragma once
// Input sources of Fcitx5, asked over the session bus (org.fcitx.Fcitx5, object /controller,
// interface org.fcitx.Fcitx.Controller1): each input method of the current group is a source
// ("fcitx5:keyboard-us", "fcitx5:hangul"), named as Fcitx5 names it, its language from Fcitx5's
// own field (keyboard layouts' from the layout registry); the current one is Fcitx5's current
// input method; selecting sets it. Fcitx5 has no signal for a switch, but where a tray host is
// there its tray item (a StatusNotifierItem) says "NewIcon" on each one: that signal makes the
// current input method be read at once, and a change be told. Any client can send such a
// signal, so it is only a cue: what is told is what Fcitx5 answers. Without a tray host the
// program's poll reads the current one (one call). Its arrival and departure on the bus are
// followed through name owner changes.
//
// Replies of the wrong shape or an empty current input method give the unknown language, never
// a crash; a call that fails gives no source. Calls are bounded by a short timeout.

#include "platform/desktop/input_source_service.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <QtDBus/QDBusConnection>

#include <map>
#include <memory>
#include <optional>

namespace vd {

class DBusNameWatch;
class DBusSignalRelay;

class Fcitx5InputSources final : public InputSourceService {
  public:
    static constexpr const char* kServiceName = "org.fcitx.Fcitx5";
    static constexpr const char* kIdentifierPrefix = "fcitx5:";
    // Statuses of selectInputSource besides 0.
    static constexpr std::int32_t kStatusUnknownSource = -50;
    static constexpr std::int32_t kStatusCallFailed = -3;

    explicit Fcitx5InputSources(QDBusConnection bus,
                                const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                                const IsoLanguageCodes& codes = IsoLanguageCodes::shared(),
                                int timeoutMs = 500);
    ~Fcitx5InputSources() override;
    Fcitx5InputSources(const Fcitx5InputSources&) = delete;
    Fcitx5InputSources& operator=(const Fcitx5InputSources&) = delete;

    std::string serviceName() const override { return "Fcitx5"; }
    bool isAvailable() override;
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
    }

    InputSourceRef copyCurrentKeyboardInputSource() override;
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    // Told when a tray icon change turns out to be a switch.
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override {
        return "org.kde.StatusNotifierItem.NewIcon (Fcitx5 asked), else polled";
    }

    // The name of Fcitx5's current input method; nothing when the call fails.
    std::optional<std::string> currentInputMethod();

  private:
    struct InputMethod {
        std::string name;
        std::string language;
    };
    // What Fcitx5 says of each installed input method, read again when one is missing.
    const InputMethod* describe(const std::string& uniqueName);
    bool readAvailableInputMethods();
    KeyboardGroup sourceOf(const std::string& uniqueName);
    // A tray item's icon changed: a switch when Fcitx5's current input method is not the one
    // last read.
    void onTrayIconChanged();

    QDBusConnection bus_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    int timeoutMs_;
    std::unique_ptr<DBusNameWatch> name_;
    std::unique_ptr<DBusSignalRelay> trayIconChanged_;
    std::optional<std::string> lastCurrent_;
    std::map<std::string, InputMethod> inputMethods_;
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
};

} // namespace vd
