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
// No call is waited for: each is sent, and what the last good answer said is given meanwhile; a
// switch is told when an answer differs from the last. However many cues come (a flood of
// NewIcon), one read of a kind is under way at a time and at most one starts per poll interval.
// A call that gets no reply within the timeout makes Fcitx5 count as gone until it answers one
// of the reads the poll still sends. Names and lists are bounded (dbus_call.h): an input method
// with a longer name is none, a longer list is read to its bound, each said once in the log.
//
// Replies of the wrong shape or an empty current input method give the unknown language, never
// a crash; a call that fails gives no source.

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/input_source_service.h"
#include "platform/desktop/service_health.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <QtDBus/QDBusConnection>

#include <map>
#include <memory>
#include <optional>
#include <set>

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
                                int timeoutMs = 2000, std::function<double()> now = {});
    ~Fcitx5InputSources() override;
    Fcitx5InputSources(const Fcitx5InputSources&) = delete;
    Fcitx5InputSources& operator=(const Fcitx5InputSources&) = delete;

    std::string serviceName() const override { return "Fcitx5"; }
    bool isAvailable() override;
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
    }
    void setProblemReport(std::function<void(const std::string& line)> report) override {
        health_.setReport(std::move(report));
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

    // The name of Fcitx5's current input method as last read; nothing before its first answer.
    const std::optional<std::string>& currentInputMethod() const { return current_; }

  private:
    struct InputMethod {
        std::string name;
        std::string language;
    };
    // What Fcitx5 says of each installed input method, asked again when one is missing.
    const InputMethod* describe(const std::string& uniqueName);
    KeyboardGroup sourceOf(const std::string& uniqueName);
    // Whether Fcitx5's name has an owner on a connected bus (silent or not).
    bool isPresent() const;
    // Starts the reads that are asked for and allowed now; arms one timer for those that must
    // wait for their interval.
    void pump();
    void startReads();
    bool isPumpArmed_ = false;
    // Sends a call; `onAnswer` gets the reply's arguments, or null for none. False when not sent.
    bool ask(const char* method, const QList<QVariant>& arguments,
             std::function<void(const QList<QVariant>*)> onAnswer);
    void takeCurrent(const QList<QVariant>& reply);
    void takeGroupInfo(const QList<QVariant>& reply);
    void takeInputMethods(const QList<QVariant>& reply);
    // Fcitx5 came or went: what was read of it is dropped and read afresh.
    void forget();
    void tellSwitch();

    QDBusConnection bus_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    int timeoutMs_;
    std::function<double()> now_;
    ServiceHealth health_{"Fcitx5"};
    std::unique_ptr<DBusNameWatch> name_;
    std::unique_ptr<DBusSignalRelay> trayIconChanged_;
    CoalescedRead currentRead_;
    CoalescedRead groupRead_;
    CoalescedRead inputMethodsRead_;
    std::optional<std::string> current_;
    std::optional<std::vector<std::string>> group_;
    std::map<std::string, InputMethod> inputMethods_;
    std::set<std::string> missing_; // names looked for in the list and not found
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
    // Owns the calls under way; destroyed first, so that no answer comes after the rest.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
};

} // namespace vd
