#pragma once
// Input sources of KDE Plasma's keyboard daemon on the session bus (org.kde.keyboard, object
// /Layouts, interface org.kde.KeyboardLayouts): each layout of its list is a source, with the
// XKB identifier, name and language the layout registry gives its short name and variant
// ("xkb:us", "xkb:de(nodeadkeys)"), so that a primary layout saved under plain XKB stays the
// same one here; the current one is the daemon's current index; selecting sets the index. The
// daemon tells of each switch (layoutChanged) and of a new list (layoutListChanged), so both
// are read once per change, not on every poll. Its arrival and departure on the bus are
// followed through name owner changes.
//
// Each entry of the list holds three texts: the short name, then a variant in some versions of
// the daemon and the user's own label in others, then the long name. The second text is taken
// as the variant when the registry knows that variant of the layout; otherwise the variant is
// the one whose description (as is, or translated) is the long name.
//
// Replies of the wrong shape, an index outside the list or a layout the registry does not know
// give the unknown language, never a crash; a call that fails gives no source.

#include "platform/desktop/input_source_service.h"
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
                                int timeoutMs = 500);
    ~KdeKeyboardLayouts() override;
    KdeKeyboardLayouts(const KdeKeyboardLayouts&) = delete;
    KdeKeyboardLayouts& operator=(const KdeKeyboardLayouts&) = delete;

    std::string serviceName() const override { return "KDE"; }
    bool isAvailable() override;
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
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
    // The daemon's layouts, read once per list change; nothing when the call fails.
    const std::vector<KeyboardGroup>* layouts();
    std::optional<std::vector<KeyboardGroup>> readLayouts();
    // The daemon's current index; -1 for a reply of the wrong shape; nothing when the call fails.
    std::optional<long long> readCurrentIndex();
    void forget();
    void onChanged(bool listChanged);

    QDBusConnection bus_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    int timeoutMs_;
    std::unique_ptr<DBusNameWatch> name_;
    std::unique_ptr<DBusSignalRelay> layoutChanged_;
    std::unique_ptr<DBusSignalRelay> layoutListChanged_;
    std::optional<std::vector<KeyboardGroup>> layouts_;
    std::optional<KeyboardGroup> current_;
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
};

} // namespace vd
