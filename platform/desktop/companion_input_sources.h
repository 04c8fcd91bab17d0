#pragma once
// GNOME's input sources as the shell knows them, through the GNOME Shell companion
// (gnome_shell_companion.h): the list and the current one as the shell has them, a switch told by
// the companion's signal, and selecting one as the shell's switcher would (so the auto-return
// works under GNOME). On Wayland, where the XKB group read over Xwayland is stale while a Wayland
// window has the focus, this is the only way to know; on X11 it is preferred to reading the
// locked group. Available while the companion answers; otherwise the next service (GNOME's
// settings and XKB group) is asked.
//
// Identifiers are those of the same layouts and engines elsewhere ("xkb:us",
// "xkb:de(nodeadkeys)", "ibus:hangul"). Keyboard layouts' languages come from the layout registry;
// IBus engines' from IBus's own language field (the IBus service's list), else the engine's name.

#include "platform/desktop/gnome_shell_companion.h"
#include "platform/desktop/input_source_service.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_input_sources.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vd {

// The program's identifier of a shell source id: "xkb:de+nodeadkeys" -> "xkb:de(nodeadkeys)",
// "ibus:hangul" stays; another type keeps its text.
std::string programSourceIdentifier(const std::string& shellId);

class CompanionInputSources final : public InputSourceService, private GnomeShellCompanion::Listener {
  public:
    static constexpr std::int32_t kStatusUnknownSource = -50;
    static constexpr std::int32_t kStatusUnavailable = -1;
    using Report = std::function<void(const std::string& line)>;

    // `companion` and `inputMethods` (IBus, may be null) must outlive this object.
    CompanionInputSources(GnomeShellCompanion& companion, InputSources* inputMethods, Report report,
                          const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                          const IsoLanguageCodes& codes = IsoLanguageCodes::shared());
    ~CompanionInputSources() override;
    CompanionInputSources(const CompanionInputSources&) = delete;
    CompanionInputSources& operator=(const CompanionInputSources&) = delete;

    std::string serviceName() const override { return "GNOME Shell"; }
    bool isAvailable() override { return companion_.isPresent(); }
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
    }

    InputSourceRef copyCurrentKeyboardInputSource() override;
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    // Asks the shell to switch (asynchronously); 0 once asked.
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override {
        return "com.vavedozavedavi.VavedozaveDavi.Companion1.InputSourceChanged";
    }

  private:
    void companionAppeared() override;
    void companionGone() override;
    void inputSourceChanged() override;
    void inputSourcesChanged() override;
    const std::vector<KeyboardGroup>& sources();
    KeyboardGroup describe(const companion::ShellInputSource& source) const;

    GnomeShellCompanion& companion_;
    InputSources* inputMethods_;
    Report report_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    std::optional<std::vector<KeyboardGroup>> sources_;
    std::map<std::string, std::string> shellIds_; // program identifier -> shell id
    X11InputSourceMemo current_;
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
};

} // namespace vd
