#pragma once
// Input sources of KDE Plasma's keyboard daemon on the session bus (org.kde.keyboard, object
// /Layouts, interface org.kde.KeyboardLayouts): each layout of its list is a source, with the
// XKB identifier, name and language the layout registry gives its short name and variant
// ("xkb:us", "xkb:de(nodeadkeys)"), so that a primary layout saved under plain XKB stays the
// same one here; the current one is the daemon's current index; selecting sets the index. The
// daemon tells of each switch (layoutChanged) and of a new list (layoutListChanged), so both
// are read once per change, not on every poll; only the daemon's own signals are heard. Its
// arrival and departure on the bus are followed through name owner changes.
//
// No call is waited for: reads are sent and the last good answer is given meanwhile; a switch
// is told when an answer differs. However many signals come, one read of a kind is under way at
// a time and at most one starts per poll interval. A call with no reply within the timeout makes
// the daemon count as gone until it answers again (the poll keeps asking). A list is read to
// its first 512 layouts, and a layout whose texts are longer than 256 characters is unknown,
// each said once in the log.
//
// Each entry of the list holds three texts: the short name, then a variant in some versions of
// the daemon and the user's own label in others, then the long name. The second text is taken
// as the variant when the registry knows that variant of the layout; otherwise the variant is
// the one whose description (as is, or translated) is the long name.
//
// Replies of the wrong shape, an index outside the list or a layout the registry does not know
// give the unknown language, never a crash; a call that fails gives no source.

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/input_source_service.h"
#include "platform/desktop/service_health.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <QtDBus/QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd {

class DBusNameWatch;
class DBusSignalRelay;

// One entry of the daemon's list as it gave it.
struct KdeLayoutEntry {
    std::string shortName;
    std::string second; // the variant or the user's label
    std::string longName;
};

// The layout and variant an entry stands for.
std::pair<std::string, std::string> kdeLayoutOf(const KdeLayoutEntry& entry,
                                                const KeyboardLayoutRegistry& registry);

class KdeKeyboardLayouts final : public InputSourceService {
  public:
    static constexpr const char* kServiceName = "org.kde.keyboard";
    static constexpr std::int32_t kStatusUnknownSource = -50;
    static constexpr std::int32_t kStatusCallFailed = -3;

    explicit KdeKeyboardLayouts(QDBusConnection bus,
                                const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                                const IsoLanguageCodes& codes = IsoLanguageCodes::shared(),
                                int timeoutMs = 2000, std::function<double()> now = {});
    ~KdeKeyboardLayouts() override;
    KdeKeyboardLayouts(const KdeKeyboardLayouts&) = delete;
    KdeKeyboardLayouts& operator=(const KdeKeyboardLayouts&) = delete;

    std::string serviceName() const override { return "KDE"; }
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
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override {
        return "org.kde.KeyboardLayouts.layoutChanged";
    }

  private:
    bool isPresent() const;
    // Starts the reads that are asked for and allowed now; arms one timer for those that must
    // wait for their interval.
    void pump();
    void startReads();
    bool isPumpArmed_ = false;
    bool ask(const char* method, const QList<QVariant>& arguments,
             std::function<void(const QList<QVariant>*)> onAnswer);
    void takeLayouts(const QList<QVariant>& reply);
    void takeCurrentIndex(const QList<QVariant>& reply);
    void forget();
    void tellSwitch();

    QDBusConnection bus_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    int timeoutMs_;
    std::function<double()> now_;
    ServiceHealth health_{"KDE's keyboard daemon"};
    std::unique_ptr<DBusNameWatch> name_;
    std::unique_ptr<DBusSignalRelay> layoutChanged_;
    std::unique_ptr<DBusSignalRelay> layoutListChanged_;
    CoalescedRead currentRead_;
    CoalescedRead listRead_;
    // The daemon's layouts and current index as last read (-1: a reply of the wrong shape).
    std::optional<std::vector<KeyboardGroup>> layouts_;
    std::optional<long long> index_;
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
    // Owns the calls under way; destroyed first, so that no answer comes after the rest.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
};

} // namespace vd
