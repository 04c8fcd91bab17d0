#pragma once
// Keyboard input sources over XKB: each group of the core keyboard's keymap is one enabled,
// selectable keyboard source (see x11_keyboard_groups.h for identifiers, names and languages).
// The current source is the keyboard's effective group; selecting locks a group. The keymap and
// the group are read once and then kept current by the events below, so a keymap replaced
// meanwhile is seen as soon as its event is dispatched.
//
// The selection-changed observer runs from X11Display::dispatch() when the effective group
// changes (XkbStateNotify), when a new keymap arrives (XkbNewKeyboardNotify) and when the rules
// names change (their root window property), since the latter two can change what the current
// source is without a group switch.

#include "platform/input_sources.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <map>

namespace vd {

// One source: its properties, and the group it was made from (-1 for an installed layout that
// is not in the keymap).
class X11InputSource final : public InputSource {
  public:
    // Selectable when enabled, unless `isSelectCapable` says otherwise (a desktop that lets no
    // other program switch its sources).
    X11InputSource(const KeyboardGroup& group, bool isEnabled,
                   std::optional<bool> isSelectCapable = std::nullopt);
    std::optional<plist::Value> property(InputSourceProperty key) const override;
    int groupIndex() const { return groupIndex_; }

  private:
    int groupIndex_;
    std::map<InputSourceProperty, plist::Value> properties_;
};

// The source made last, given again while it would be made from the same group: the current
// source is asked for four times a second and rarely changes.
class X11InputSourceMemo {
  public:
    InputSourceRef sourceFor(const KeyboardGroup& group, bool isEnabled,
                             std::optional<bool> isSelectCapable = std::nullopt);

  private:
    KeyboardGroup group_;
    bool isEnabled_ = false;
    std::optional<bool> isSelectCapable_;
    InputSourceRef source_;
};

class X11InputSources final : public InputSources {
  public:
    // Statuses of selectInputSource besides 0.
    static constexpr std::int32_t kStatusUnknownSource = -50; // not a group of the keymap in force
    static constexpr std::int32_t kStatusUnavailable = -1;    // no connection or no XKB
    static constexpr std::int32_t kStatusRequestFailed = -2;  // the lock request was not sent

    // `display` must outlive this object. The registry and codes default to the shared ones.
    explicit X11InputSources(X11Display& display,
                             const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                             const IsoLanguageCodes& codes = IsoLanguageCodes::shared());
    ~X11InputSources() override;
    X11InputSources(const X11InputSources&) = delete;
    X11InputSources& operator=(const X11InputSources&) = delete;

    // The source of the keyboard's effective group; nullptr when it cannot be read.
    InputSourceRef copyCurrentKeyboardInputSource() override;
    // The keymap's groups in group order; with `includeAllInstalled` also every other layout of
    // the registry, not enabled and not selectable. Nothing when the keymap cannot be read.
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    // Locks the group whose identifier is the source's, in the keymap in force now (so a source
    // listed before the keymap changed selects the group that now has its identifier).
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override { return "XkbStateNotify"; }

    // The groups of the keymap in force; null when they cannot be read. Asked of the server
    // once per keymap: kept until a new keymap or new rules names are announced, and valid
    // until the next call.
    const std::vector<KeyboardGroup>* readKeyboardGroups() const;
    // The keyboard's effective group; nothing when it cannot be read. Asked of the server once,
    // then followed through the XKB state events (asked again while such an event, or a change
    // of the rules names, waits undispatched).
    std::optional<int> readCurrentGroup() const;

  private:
    // Whether an event that changes what is kept (an XKB event, a change of the rules names)
    // has arrived and waits undispatched. Other events (the cursor's, the pointer's) leave the
    // kept keymap and group as they are.
    bool hasEventsWaiting() const;
    void onXkbEvent(XEvent& event);
    void onPropertyEvent(XEvent& event);
    void notifyObserver();

    X11Display& display_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    unsigned long rulesNamesAtom_ = 0;
    std::vector<X11Display::HandlerToken> handlerTokens_;
    std::function<void()> observer_;
    // What the server said last, kept current by its events.
    mutable std::optional<int> knownGroup_;
    mutable std::optional<std::vector<KeyboardGroup>> knownGroups_;
    X11InputSourceMemo current_;
};

} // namespace vd
