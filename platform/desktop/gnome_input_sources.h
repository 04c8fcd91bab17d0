#pragma once
// Input sources of GNOME on X11. GNOME keeps the user's sources in its own settings
// (org.gnome.desktop.input-sources, key "sources": [('xkb', 'us'), ('xkb', 'de+nodeadkeys'),
// ('ibus', 'hangul')]) and switches among them by building an XKB keymap of their layouts, with
// the layout of the desktop's language added as one more group that is not one of the user's
// sources, and locking the group of the current one. So the sources are the settings' list
// (read with GNOME's settings tool, again when GNOME's settings store says something changed,
// or, where that store cannot be heard (no session bus), when the keymap's layouts change: with
// more than four sources GNOME loads another keymap on a switch, and the list is not read again
// for each such switch where the store is heard); the current one is the source whose layout is in the locked
// group, or the input-method engine IBus runs when that is one of the user's IBus sources.
//
// The settings tool runs on a thread of its own, never on the caller's (bounded by its
// timeout): until it has answered, the list last read is used (before the first answer, the
// keymap's groups), and its answer is taken at the next ask. One read at a time; a write told
// while one is under way makes one more once it ends.
//
// GNOME offers other programs no way to switch its sources, and locks its own group again when
// another program locks one: nothing is ever selected here, every source is listed as not
// selectable, and the first time GNOME is found this is said once.
//
// Identifiers are those of the same layouts and engines elsewhere ("xkb:us",
// "xkb:de(nodeadkeys)", "ibus:hangul"), so a primary layout stays the same one across desktops.

#include "platform/desktop/input_source_service.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_input_sources.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <QtDBus/QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class DBusNameWatch;
class DBusSignalRelay;

// One entry of GNOME's list: its type ("xkb", "ibus") and identifier ("de+nodeadkeys", "hangul").
struct GnomeInputSource {
    std::string type;
    std::string id;
    friend bool operator==(const GnomeInputSource&, const GnomeInputSource&) = default;
};

// The list as GNOME's settings tool prints an a(ss) value ("[('xkb', 'us')]", "@a(ss) []");
// nothing for any other text.
std::optional<std::vector<GnomeInputSource>> parseGnomeInputSources(std::string_view text);

// Whether XDG_CURRENT_DESKTOP ("GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME") names GNOME.
bool isGnomeDesktop(std::string_view currentDesktop);

class GnomeInputSources final : public InputSourceService {
  public:
    using ReadSettings = std::function<std::optional<std::string>()>;
    using Report = std::function<void(const std::string& line)>;
    static constexpr std::int32_t kStatusNotSupported = -4;

    // `keyboard` (the XKB groups) and `inputMethods` (IBus, may be null) must outlive this
    // object. `isGnomeSession` from the environment; GNOME Shell's bus name on `bus` counts as
    // well. `readSettings` gives the settings tool's output for the list; it runs on another
    // thread, and may still be running (a copy of it) after this object is gone.
    GnomeInputSources(X11InputSources& keyboard, InputSources* inputMethods, QDBusConnection bus,
                      bool isGnomeSession, ReadSettings readSettings, Report report,
                      const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                      const IsoLanguageCodes& codes = IsoLanguageCodes::shared());
    ~GnomeInputSources() override;
    GnomeInputSources(const GnomeInputSources&) = delete;
    GnomeInputSources& operator=(const GnomeInputSources&) = delete;

    // The settings tool asked for the list, bounded in time.
    static ReadSettings settingsTool(int timeoutMs = 2000);

    std::string serviceName() const override { return "GNOME"; }
    bool isAvailable() override;
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
    }
    bool followsKeyboard() const override { return true; }
    // While the user's sources are all layouts (an IBus source runs inside a group of its own).
    bool keyboardGroupDecides() const override;

    InputSourceRef copyCurrentKeyboardInputSource() override;
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    // Never switches: GNOME offers no way to.
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    void setSelectionChangedObserver(std::function<void()>) override {}
    std::string selectionChangedNotificationName() const override { return "XkbStateNotify"; }

  private:
    // The user's sources, read again after the settings store told of a write, or, where it
    // cannot be heard, when the keymap's layouts are not those of the last read; nothing when GNOME's list
    // cannot be read or is empty (GNOME then types the desktop language's layout alone: the keyboard's own
    // group).
    const std::vector<KeyboardGroup>* sources(const std::vector<KeyboardGroup>& keymap);
    KeyboardGroup describe(const GnomeInputSource& source) const;
    // The settings tool's answer once it has come; starts a read when one is wanted and none is
    // under way.
    void collectSettings();
    struct SettingsRead;

    X11InputSources& keyboard_;
    InputSources* inputMethods_;
    bool isGnomeSession_;
    ReadSettings readSettings_;
    Report report_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    std::unique_ptr<DBusNameWatch> shell_;
    std::unique_ptr<DBusSignalRelay> settingsChanged_;
    bool hasReported_ = false;
    std::optional<std::vector<KeyboardGroup>> sources_;
    std::vector<std::string> keymapAtRead_;
    bool isStale_ = true;
    bool isReadWanted_ = false;
    std::shared_ptr<SettingsRead> reading_;
    X11InputSourceMemo current_;
    std::function<void()> availabilityObserver_;
};

} // namespace vd
