#include "platform/x11/x11_layout_records.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>

namespace vd::x11cursors {

namespace {

struct FreeKeyboard {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True); }
};

// The name atom of each group of the keymap now (None where a group has none).
std::optional<std::vector<unsigned long>> readGroupNames(Display* display) {
    std::unique_ptr<XkbDescRec, FreeKeyboard> keyboard(XkbAllocKeyboard());
    if (!keyboard)
        return std::nullopt;
    keyboard->device_spec = XkbUseCoreKbd;
    if (XkbGetControls(display, XkbGroupsWrapMask, keyboard.get()) != Success || !keyboard->ctrls ||
        XkbGetNames(display, XkbGroupNamesMask, keyboard.get()) != Success || !keyboard->names)
        return std::nullopt;
    const int groupCount = std::min<int>(keyboard->ctrls->num_groups, XkbNumKbdGroups);
    std::vector<unsigned long> names;
    for (int i = 0; i < groupCount; ++i)
        names.push_back(keyboard->names->groups[i]);
    return names;
}

} // namespace

X11LayoutRecords::X11LayoutRecords(X11Display& display, SwitchHandler switched)
    : display_(display), switched_(std::move(switched)) {
    const auto type = display_.xkbEventType();
    if (!type || display_.isLost())
        return;
    xkbEventType_ = *type;
    // Only the bits named are changed: what other users of the connection selected stays.
    XkbSelectEventDetails(display_.handle(), XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                          XkbGroupStateMask);
    XkbSelectEventDetails(display_.handle(), XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                          XkbAllNewKeyboardEventsMask);
    handlerToken_ = display_.addFirstHandler(xkbEventType_, [this](XEvent& event) { onXkbEvent(event); });
}

X11LayoutRecords::~X11LayoutRecords() {
    if (handlerToken_ != 0)
        display_.removeHandler(handlerToken_);
}

void X11LayoutRecords::note(const std::string& name, const Entry& entry) {
    if (noteRound_ != display_.deliveryRounds()) {
        noteRound_ = display_.deliveryRounds();
        noteLayout_ = currentLayout();
    }
    const auto layout = noteLayout_;
    if (!layout)
        return;
    auto& record = records_[*layout];
    const auto it = record.find(name);
    if (it != record.end() && it->second != entry) {
        // Something other than the group changed what this layout shows.
        Record kept = std::move(record);
        records_.clear();
        records_.emplace(*layout, std::move(kept));
    }
    records_[*layout][name] = entry;
}

void X11LayoutRecords::forget() {
    records_.clear();
    noteRound_ = ~std::uint64_t{0};
}

void X11LayoutRecords::onXkbEvent(XEvent& event) {
    const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
    // A keymap loaded anew (as GNOME does for a layout outside the keymap) may put another layout
    // under the group that stays locked.
    if (xkbEvent.any.xkb_type == XkbNewKeyboardNotify) {
        groupNames_.reset();
        group_.reset();
    } else if (xkbEvent.any.xkb_type == XkbStateNotify && (xkbEvent.state.changed & XkbGroupStateMask) != 0) {
        group_ = xkbEvent.state.group;
    } else {
        return;
    }
    // Later events already waiting tell a newer group: theirs is the one to show.
    if (!switched_ || hasXkbEventsQueued())
        return;
    const auto layout = currentLayout();
    if (!layout)
        return;
    // A copy: installing notes into the records again.
    if (const auto it = records_.find(*layout); it != records_.end())
        switched_(Record(it->second));
}

std::optional<unsigned long> X11LayoutRecords::currentLayout() {
    if (xkbEventType_ == 0 || display_.isLost() || hasXkbEventsQueued())
        return std::nullopt;
    if (!group_) {
        XkbStateRec state{};
        if (XkbGetState(display_.handle(), XkbUseCoreKbd, &state) != Success || display_.isLost())
            return std::nullopt;
        group_ = state.group;
    }
    if (!groupNames_) {
        groupNames_ = readGroupNames(display_.handle());
        if (!groupNames_ || display_.isLost()) {
            groupNames_.reset();
            return std::nullopt;
        }
    }
    // A reply read just now may have pulled a newer XKB event into the queue.
    if (hasXkbEventsQueued() || *group_ < 0 || *group_ >= static_cast<int>(groupNames_->size()) ||
        (*groupNames_)[static_cast<std::size_t>(*group_)] == None)
        return std::nullopt;
    return (*groupNames_)[static_cast<std::size_t>(*group_)];
}

bool X11LayoutRecords::hasXkbEventsQueued() const {
    if (!display_.hasQueuedEvents())
        return false;
    struct Scan {
        int type;
        bool found;
    } scan{xkbEventType_, false};
    // Looks at every queued event and takes none: they are handled as usual when dispatched.
    XEvent event;
    XCheckIfEvent(
        display_.handle(), &event,
        [](Display*, XEvent* queued, XPointer argument) -> Bool {
            auto* scanning = reinterpret_cast<Scan*>(argument);
            scanning->found = scanning->found || queued->type == scanning->type;
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    return scan.found;
}

} // namespace vd::x11cursors
