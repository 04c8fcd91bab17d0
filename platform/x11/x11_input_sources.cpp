/*
 * Turns the core keyboard's XKB groups into input sources and keeps what the server said between
 * calls. readGroupNames and readRulesNames fetch the raw group-name atoms and the _XKB_RULES_NAMES
 * root property, and describeKeyboardGroups turns them into KeyboardGroup records.
 * readKeyboardGroups and readCurrentGroup keep those answers in knownGroups_ and knownGroup_ until
 * an XKB event or a rules-names property change replaces or drops them. The constructor selects
 * those events and registers onXkbEvent and onPropertyEvent with the display, which update the
 * kept values and call the observer during dispatch. hasEventsWaiting lets the readers skip the
 * kept values while such an event is queued but not yet dispatched.
 */
#include "platform/x11/x11_input_sources.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace vd {

namespace {

// Deleter that hands Xlib-allocated buffers to XFree, so every return path releases them.
struct FreeXData {
    void operator()(void* data) const { XFree(data); }
};
template <typename T> using XData = std::unique_ptr<T, FreeXData>;

// Frees the whole keyboard description, including the controls and names that XkbGetControls and
// XkbGetNames fill in; True also frees the record itself.
struct FreeKeyboard {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True); }
};
using KeyboardDescription = std::unique_ptr<XkbDescRec, FreeKeyboard>;

// Reads the rules-names property as 8-bit STRING data and parses it. Returns nothing when the atom
// is None, the request fails, the property is absent, or it has another type or format. At most
// 4096 32-bit units (16384 bytes) are requested.
std::optional<XkbRulesNames> readRulesNames(Display* display, Window root, Atom atom) {
    if (atom == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, root, atom, 0, 4096, False, XA_STRING, &type, &format,
                                          &count, &remaining, &raw);
    // Owned before the status check so the buffer is freed even when the reply is rejected.
    XData<unsigned char> data(raw);
    if (status != Success || !data || type != XA_STRING || format != 8)
        return std::nullopt;
    // For format 8, count is the number of bytes; the embedded NULs are the field separators
    // parseRulesNames splits on.
    return parseRulesNames(std::string_view(reinterpret_cast<const char*>(data.get()), count));
}

// The text of each group's name atom (empty where a group has none), one per group.
std::optional<std::vector<std::string>> readGroupNames(Display* display) {
    // Held by KeyboardDescription so each early return frees it.
    KeyboardDescription keyboard(XkbAllocKeyboard());
    if (!keyboard)
        return std::nullopt;
    // Both requests below read from the device named here, the core keyboard.
    keyboard->device_spec = XkbUseCoreKbd;
    // The group count comes from the controls and the group names from the names component, so
    // both must have been filled in.
    if (XkbGetControls(display, XkbGroupsWrapMask, keyboard.get()) != Success || !keyboard->ctrls)
        return std::nullopt;
    if (XkbGetNames(display, XkbGroupNamesMask, keyboard.get()) != Success || !keyboard->names)
        return std::nullopt;
    // Clamped to XkbNumKbdGroups because names->groups has that many slots and is indexed by group
    // below.
    const int groupCount = std::min<int>(keyboard->ctrls->num_groups, XkbNumKbdGroups);

    // Only groups with a name atom are collected, so one XGetAtomNames round trip covers them all;
    // groupOfAtom maps each atom back to its group. For example, groups {us, None, ru} give atoms
    // {us, ru} and groupOfAtom {0, 2}.
    std::vector<Atom> atoms;
    std::vector<int> groupOfAtom;
    for (int i = 0; i < groupCount; ++i) {
        if (keyboard->names->groups[i] != None) {
            atoms.push_back(keyboard->names->groups[i]);
            groupOfAtom.push_back(i);
        }
    }
    // Filled with empty strings, so a group without a name atom stays empty and the result size
    // always equals the group count.
    std::vector<std::string> names(static_cast<std::size_t>(groupCount));
    if (atoms.empty())
        return names;
    std::vector<char*> texts(atoms.size(), nullptr);
    // If the atom names cannot be fetched, every name stays empty rather than the whole read
    // failing.
    if (XGetAtomNames(display, atoms.data(), static_cast<int>(atoms.size()), texts.data())) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Each returned text is owned and freed here; a null entry leaves its group's name
            // empty.
            XData<char> text(texts[i]);
            if (text)
                names[static_cast<std::size_t>(groupOfAtom[i])] = text.get();
        }
    }
    return names;
}

} // namespace

// Builds the property map once, and property() answers from it. Languages are stored only when the
// group has some, so asking for Languages on a group without any yields nothing.
X11InputSource::X11InputSource(const KeyboardGroup& group, bool isEnabled,
                               std::optional<bool> isSelectCapable)
    : groupIndex_(group.index) {
    properties_.emplace(InputSourceProperty::InputSourceID, plist::Value(group.identifier));
    properties_.emplace(InputSourceProperty::LocalizedName, plist::Value(group.localizedName));
    if (!group.languages.empty()) {
        plist::Array languages;
        for (const auto& language : group.languages)
            languages.emplace_back(language);
        properties_.emplace(InputSourceProperty::Languages, plist::Value(std::move(languages)));
    }
    properties_.emplace(InputSourceProperty::Category, plist::Value(kKeyboardInputSourceCategory));
    // Without an explicit value, selectability follows isEnabled: keymap groups, which are built
    // enabled, are selectable, while registry-only layouts are not.
    properties_.emplace(InputSourceProperty::IsSelectCapable,
                        plist::Value(isSelectCapable.value_or(isEnabled)));
    properties_.emplace(InputSourceProperty::IsEnabled, plist::Value(isEnabled));
}

// Hands out the same shared source while all three inputs compare equal. Any difference builds a
// new source: a group field (by KeyboardGroup's defaulted ==), the enabled flag or the select
// flag.
InputSourceRef X11InputSourceMemo::sourceFor(const KeyboardGroup& group, bool isEnabled,
                                             std::optional<bool> isSelectCapable) {
    if (!source_ || group_ != group || isEnabled_ != isEnabled || isSelectCapable_ != isSelectCapable) {
        source_ = std::make_shared<X11InputSource>(group, isEnabled, isSelectCapable);
        group_ = group;
        isEnabled_ = isEnabled;
        isSelectCapable_ = isSelectCapable;
    }
    return source_;
}

// Returns a copy of the stored value, or nothing for a property that was never set.
std::optional<plist::Value> X11InputSource::property(InputSourceProperty key) const {
    const auto it = properties_.find(key);
    if (it == properties_.end())
        return std::nullopt;
    return it->second;
}

X11InputSources::X11InputSources(X11Display& display, const KeyboardLayoutRegistry& registry,
                                 const IsoLanguageCodes& codes)
    : display_(display), registry_(registry), codes_(codes) {
    Display* dpy = display_.handle();
    // Interned with only_if_exists False, so the atom exists and property events can be matched
    // even before any keymap sets the property.
    rulesNamesAtom_ = XInternAtom(dpy, "_XKB_RULES_NAMES", False);

    // XKB events are selected only when the display has XKB; without it the readers return nothing
    // anyway. State events are limited to group changes, and every kind of new-keyboard event is
    // selected.
    if (const auto xkbType = display_.xkbEventType()) {
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                              XkbAllNewKeyboardEventsMask);
        // The handlers capture this, so the destructor must remove them by these tokens.
        handlerTokens_.push_back(display_.addHandler(*xkbType, [this](XEvent& event) { onXkbEvent(event); }));
    }

    // Keeps whatever else this connection already listens to on the root window.
    XWindowAttributes attributes{};
    // XSelectInput replaces this client's mask for the window, so the current mask is read back
    // and ORed in. If the attributes cannot be read, only PropertyChangeMask remains.
    const long knownMask =
        XGetWindowAttributes(dpy, display_.rootWindow(), &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(dpy, display_.rootWindow(), knownMask | PropertyChangeMask);
    handlerTokens_.push_back(
        display_.addHandler(PropertyNotify, [this](XEvent& event) { onPropertyEvent(event); }));
    // Sends the selection requests now instead of with the next request.
    display_.flush();
}

X11InputSources::~X11InputSources() {
    // The event selections stay: other users of the connection may share them, and events
    // without a handler are dropped by dispatch().
    for (const auto token : handlerTokens_)
        display_.removeHandler(token);
}

bool X11InputSources::hasEventsWaiting() const {
    // Events a reply pulled into the queue may change what is kept: the server's own answer is
    // asked for instead. Whatever is still in the socket is dispatched before the loop waits,
    // and its handler tells the observer; with nothing queued the socket is not read (that
    // would cost the poll a system call on every tick).
    if (!display_.hasQueuedEvents())
        return false;
    // Carries the values the predicate needs, because XCheckIfEvent passes a single pointer. The
    // dereferenced xkbEventType() is checked by both callers before they get here.
    struct Scan {
        int xkbType;
        Window root;
        Atom rulesNames;
        bool found;
    } scan{*display_.xkbEventType(), display_.rootWindow(), rulesNamesAtom_, false};
    // Looks at every queued event and takes none: they are handled as usual when dispatched.
    XEvent event;
    // The predicate always returns False, so no event is removed and the whole queue is scanned;
    // found records whether any event matched.
    XCheckIfEvent(
        display_.handle(), &event,
        [](Display*, XEvent* queued, XPointer argument) -> Bool {
            auto* scanning = reinterpret_cast<Scan*>(argument);
            if (queued->type == scanning->xkbType ||
                (queued->type == PropertyNotify && queued->xproperty.window == scanning->root &&
                 queued->xproperty.atom == scanning->rulesNames))
                scanning->found = true;
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    return scan.found;
}

// Returns the kept group unless none is kept or a relevant event waits; otherwise it asks the
// server and keeps the answer. The isLost check after XkbGetState catches a connection that
// dropped during the request.
std::optional<int> X11InputSources::readCurrentGroup() const {
    if (display_.isLost() || !display_.xkbEventType())
        return std::nullopt;
    if (knownGroup_ && !hasEventsWaiting())
        return knownGroup_;
    XkbStateRec state{};
    if (XkbGetState(display_.handle(), XkbUseCoreKbd, &state) != Success || display_.isLost())
        return std::nullopt;
    knownGroup_ = static_cast<int>(state.group);
    return knownGroup_;
}

// Follows the same rule as readCurrentGroup. Missing rules names do not fail the read:
// describeKeyboardGroups then falls back to numbered identifiers. The pointer refers into
// knownGroups_, so a reread or an event that resets it invalidates the pointer.
const std::vector<KeyboardGroup>* X11InputSources::readKeyboardGroups() const {
    if (display_.isLost() || !display_.xkbEventType())
        return nullptr;
    if (knownGroups_ && !hasEventsWaiting())
        return &*knownGroups_;
    const auto groupNames = readGroupNames(display_.handle());
    if (!groupNames || display_.isLost())
        return nullptr;
    const auto rules = readRulesNames(display_.handle(), display_.rootWindow(), rulesNamesAtom_);
    if (display_.isLost())
        return nullptr;
    knownGroups_ = describeKeyboardGroups(*groupNames, rules, registry_, codes_);
    return &*knownGroups_;
}

// The range check rejects a group number that the current list has no entry for. The memo returns
// one shared source while the group stays the same.
InputSourceRef X11InputSources::copyCurrentKeyboardInputSource() {
    const auto current = readCurrentGroup();
    if (!current)
        return nullptr;
    const auto* groups = readKeyboardGroups();
    if (!groups || *current < 0 || *current >= static_cast<int>(groups->size()))
        return nullptr;
    return current_.sourceFor((*groups)[static_cast<std::size_t>(*current)], true);
}

// Keymap groups come first in group order, all enabled. With includeAllInstalled, registry layouts
// follow with index -1, disabled, skipping those whose identifier is already a keymap group's. The
// filter is applied to each source after it is built.
std::optional<std::vector<InputSourceRef>>
X11InputSources::createInputSourceList(const InputSourceFilter& filter, bool includeAllInstalled) {
    const auto* groups = readKeyboardGroups();
    if (!groups)
        return std::nullopt;
    std::vector<InputSourceRef> sources;
    for (const auto& group : *groups) {
        auto source = std::make_shared<X11InputSource>(group, true);
        if (matchesFilter(*source, filter))
            sources.push_back(std::move(source));
    }
    if (includeAllInstalled) {
        for (const auto& entry : registry_.entries()) {
            const KeyboardGroup layout = describeRegistryLayout(entry, registry_, codes_);
            const bool isInKeymap = std::any_of(groups->begin(), groups->end(), [&](const KeyboardGroup& g) {
                return g.identifier == layout.identifier;
            });
            if (isInKeymap)
                continue;
            auto source = std::make_shared<X11InputSource>(layout, false);
            if (matchesFilter(*source, filter))
                sources.push_back(std::move(source));
        }
    }
    return sources;
}

// Looks the identifier up in the current keymap rather than using the source's group index. For
// example, source "xkb:de" with keymap {us, de} locks group 1. Returns 0 on success and a negative
// status otherwise.
std::int32_t X11InputSources::selectInputSource(const InputSourceRef& source) {
    if (!source)
        return kStatusUnknownSource;
    const auto identifier = source->property(InputSourceProperty::InputSourceID);
    if (!identifier || !identifier->asString())
        return kStatusUnknownSource;
    const auto* groups = readKeyboardGroups();
    if (!groups)
        return kStatusUnavailable;
    const auto group = std::find_if(groups->begin(), groups->end(), [&](const KeyboardGroup& g) {
        return g.identifier == *identifier->asString();
    });
    if (group == groups->end())
        return kStatusUnknownSource;
    // A true result only means the request was queued; the resulting group change arrives later as
    // an XkbStateNotify.
    if (!XkbLockGroup(display_.handle(), XkbUseCoreKbd, static_cast<unsigned>(group->index)))
        return kStatusRequestFailed;
    display_.flush();
    // The flush sends the lock; if the connection is lost in the flush, the result is unavailable.
    return display_.isLost() ? kStatusUnavailable : 0;
}

void X11InputSources::onXkbEvent(XEvent& event) {
    // The cast holds because this handler is registered only for the XKB event type.
    const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
    // Every state event refreshes the kept group, even when its group did not change, while the
    // observer runs only for an actual group change.
    if (xkbEvent.any.xkb_type == XkbStateNotify)
        knownGroup_ = xkbEvent.state.group;
    const bool groupChanged =
        xkbEvent.any.xkb_type == XkbStateNotify && (xkbEvent.state.changed & XkbGroupStateMask) != 0;
    // A new keyboard drops both kept values, so the next read asks the server.
    if (xkbEvent.any.xkb_type == XkbNewKeyboardNotify) {
        knownGroup_.reset();
        knownGroups_.reset();
    }
    if (groupChanged || xkbEvent.any.xkb_type == XkbNewKeyboardNotify)
        notifyObserver();
}

void X11InputSources::onPropertyEvent(XEvent& event) {
    // Only the rules-names property on the root window drops the group list; the kept current
    // group stays.
    if (event.xproperty.window == display_.rootWindow() && event.xproperty.atom == rulesNamesAtom_) {
        knownGroups_.reset();
        notifyObserver();
    }
}

void X11InputSources::notifyObserver() {
    if (observer_) {
        // Runs a copy so an observer that replaces observer_ while running does not destroy the
        // function being executed.
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

} // namespace vd
