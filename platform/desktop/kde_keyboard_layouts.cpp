/*
 * Turns the KDE keyboard daemon's D-Bus interface into an input source service that never blocks
 * on a call. Signals and owner changes only request reads on the two CoalescedRead gates; pump and
 * startReads turn those requests into asynchronous calls. ask routes every reply through health_
 * before the answer is taken, then pumps again. takeLayouts and takeCurrentIndex keep the last
 * good list and index and tell the selection observer when they differ. The query methods answer
 * from this cache, and selection sends a list position without waiting.
 */
#include "platform/desktop/kde_keyboard_layouts.h"

#include "platform/desktop/badge_trace.h"
#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_name_watch.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/x11/x11_input_sources.h"

#include <QTimer>
#include <QtDBus/QDBusArgument>

#include <algorithm>

namespace vd {

namespace {

constexpr const char* kPath = "/Layouts";
constexpr const char* kInterface = "org.kde.KeyboardLayouts";

// Stands in for an index outside the list, so a current source is still reported, with group -1
// and the unknown language.
KeyboardGroup unknownLayout() {
    return KeyboardGroup{-1, "xkb:unknown", "Unknown", {kUnknownLanguage}};
}

} // namespace

// Example: {"de", "nodeadkeys", …} gives ("de", "nodeadkeys") only if the registry has that exact
// pair. Otherwise the registry's variants of the same layout are scanned in registry order for a
// description that equals the long name, raw or translated, and the first match is taken. Failing
// both, the variant is empty, so a user's label never becomes a variant.
std::pair<std::string, std::string> kdeLayoutOf(const KdeLayoutEntry& entry,
                                                const KeyboardLayoutRegistry& registry) {
    if (!entry.second.empty() && registry.find(entry.shortName, entry.second))
        return {entry.shortName, entry.second};
    if (!entry.longName.empty()) {
        for (const KeyboardLayoutEntry& known : registry.entries()) {
            if (known.layout != entry.shortName || known.variant.empty())
                continue;
            if (known.description == entry.longName ||
                translatedLayoutDescription(known.description) == entry.longName)
                return {entry.shortName, known.variant};
        }
    }
    return {entry.shortName, std::string()};
}

KdeKeyboardLayouts::KdeKeyboardLayouts(QDBusConnection bus, const KeyboardLayoutRegistry& registry,
                                       const IsoLanguageCodes& codes, int timeoutMs,
                                       std::function<double()> now)
    : bus_(std::move(bus)), registry_(registry), codes_(codes), timeoutMs_(timeoutMs),
      now_(now ? std::move(now) : std::function<double()>(steadySeconds)), currentRead_(kBusReadInterval),
      listRead_(kBusReadInterval) {
    if (!bus_.isConnected())
        return;
    // Any owner change counts as hearing from the daemon. The cached list and index are dropped
    // and both reads are requested before the availability observer is told.
    name_ = std::make_unique<DBusNameWatch>(bus_, QString::fromLatin1(kServiceName), [this] {
        health_.heard();
        forget(); // a new daemon may have another list
        if (availabilityObserver_)
            availabilityObserver_();
    });
    const QString service = QString::fromLatin1(kServiceName);
    layoutChanged_ = std::make_unique<DBusSignalRelay>(
        bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("layoutChanged"),
        [this] {
            badgeTrace("layout-signal");
            currentRead_.request();
            pump();
        },
        service);
    // A new list requests both reads, so the current index is read again alongside the list it
    // refers to.
    layoutListChanged_ = std::make_unique<DBusSignalRelay>(
        bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("layoutListChanged"),
        [this] {
            listRead_.request();
            currentRead_.request();
            pump();
        },
        service);
    // Requests both reads; they start only if the watch already sees an owner, otherwise they stay
    // waiting until the owner callback calls forget again.
    forget();
}

// Resetting calls_ in the body ends what it owns before any other member is destroyed, so no reply
// callback or retry timer runs against members already gone.
KdeKeyboardLayouts::~KdeKeyboardLayouts() {
    calls_.reset();
}

bool KdeKeyboardLayouts::isPresent() const {
    return bus_.isConnected() && name_ && name_->hasOwner();
}

// A silent daemon reports unavailable, but each poll requests an index read; the first reply that
// clears the silence notifies the availability observer through ask.
bool KdeKeyboardLayouts::isAvailable() {
    if (!isPresent())
        return false;
    if (health_.isSilent()) {
        currentRead_.request(); // asked on every poll: whether it answers again
        pump();
        return false;
    }
    return true;
}

// Clearing both caches makes the queries give no source until fresh reads arrive, rather than
// showing an earlier daemon's state.
void KdeKeyboardLayouts::forget() {
    layouts_.reset();
    index_.reset();
    listRead_.request();
    currentRead_.request();
    pump();
}

bool KdeKeyboardLayouts::ask(const char* method, const QList<QVariant>& arguments,
                             std::function<void(const QList<QVariant>*)> onAnswer) {
    // Returns whether the call was sent. A timeout marks the daemon silent and any other reply
    // marks it heard; the observer is told only when that state changed. Arguments are null when
    // the call failed.
    return dbus::callAsync(bus_, kServiceName, kPath, kInterface, QString::fromLatin1(method), arguments,
                           timeoutMs_, calls_.get(),
                           [this, onAnswer = std::move(onAnswer)](const dbus::Reply& reply) {
                               const bool changed = reply.isTimeout ? health_.fellSilent() : health_.heard();
                               onAnswer(reply.arguments ? &*reply.arguments : nullptr);
                               if (changed && availabilityObserver_)
                                   availabilityObserver_();
                               pump(); // cues that came while it was under way
                           });
}

// Example: a layoutChanged cue right after a read began leaves currentRead_ waiting if begin
// refuses it. isPumpArmed_ then lets only one retry timer exist, however many cues arrive in a
// burst.
void KdeKeyboardLayouts::pump() {
    startReads();
    // A cue that came too soon after the last start is served when the interval has passed.
    if (!isPresent() || isPumpArmed_ || !calls_ || !(currentRead_.isWaiting() || listRead_.isWaiting()))
        return;
    isPumpArmed_ = true;
    // The extra millisecond keeps the retry from landing just short of the interval after
    // truncation to whole milliseconds. Parenting the timer to calls_ drops it if calls_ goes
    // first.
    QTimer::singleShot(static_cast<int>(kBusReadInterval * 1000) + 1, calls_.get(), [this] {
        isPumpArmed_ = false;
        pump();
    });
}

void KdeKeyboardLayouts::startReads() {
    if (!isPresent())
        return;
    const double now = now_();
    // If the call cannot be sent, end() is called at once so the gate is not left marked as under
    // way.
    if (currentRead_.begin(now) && !ask("getLayout", {}, [this](const QList<QVariant>* reply) {
            currentRead_.end(!reply && health_.isSilent());
            if (reply)
                takeCurrentIndex(*reply);
        }))
        currentRead_.end();
    // While the daemon is silent only the index read is tried; the list waits until it answers
    // again.
    if (health_.isSilent())
        return;
    if (listRead_.begin(now) && !ask("getLayoutsList", {}, [this](const QList<QVariant>* reply) {
            // end is told whether health_'s pass count changed during takeLayouts, or the call
            // failed while the daemon was silent.
            const std::size_t passes = health_.passes();
            if (reply)
                takeLayouts(*reply);
            listRead_.end(passes != health_.passes() || (!reply && health_.isSilent()));
        }))
        listRead_.end();
}

void KdeKeyboardLayouts::tellSwitch() {
    if (observer_) {
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

void KdeKeyboardLayouts::takeLayouts(const QList<QVariant>& reply) {
    std::vector<KdeLayoutEntry> entries;
    // Any reply other than a single a(sss) argument leaves entries empty, giving an empty list
    // rather than an error.
    if (reply.size() == 1 && reply.front().metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = qvariant_cast<QDBusArgument>(reply.front());
        if (argument.currentSignature() == QLatin1String("a(sss)")) {
            argument.beginArray();
            while (!argument.atEnd()) {
                // Entries past kMaxListEntries are dropped, and health_ is told once the limit is
                // reached.
                if (entries.size() >= static_cast<std::size_t>(dbus::kMaxListEntries)) {
                    health_.wentPast("a list of more than " + std::to_string(dbus::kMaxListEntries) +
                                     " layouts");
                    break;
                }
                QString shortName, second, longName;
                argument.beginStructure();
                argument >> shortName >> second >> longName;
                argument.endStructure();
                if (!dbus::isWithinBounds(shortName) || !dbus::isWithinBounds(second) ||
                    !dbus::isWithinBounds(longName)) {
                    health_.wentPast("a layout's name longer than " + std::to_string(dbus::kMaxTextLength) +
                                     " characters");
                    // An over-long entry still takes its slot as an empty entry, so later
                    // positions keep matching the daemon's indices used by getLayout and
                    // setLayout.
                    entries.push_back({});
                    continue;
                }
                entries.push_back({shortName.trimmed().toStdString(), second.trimmed().toStdString(),
                                   longName.trimmed().toStdString()});
            }
            argument.endArray();
        }
    }
    XkbRulesNames names;
    std::vector<std::string> longNames;
    for (const KdeLayoutEntry& entry : entries) {
        const auto [layout, variant] = kdeLayoutOf(entry, registry_);
        names.layouts.push_back(layout);
        names.variants.push_back(variant);
        longNames.push_back(entry.longName);
    }
    std::vector<KeyboardGroup> layouts = describeKeyboardGroups(longNames, names, registry_, codes_);
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        KeyboardGroup& group = layouts[i];
        // An empty short name, from a malformed or over-long entry, gets the unknown identifier,
        // which selectInputSource refuses.
        if (entries[i].shortName.empty())
            group.identifier = "xkb:unknown"; // not a layout at all
        if (group.languages.empty())
            group.languages = {kUnknownLanguage};
    }
    // Only identifiers are compared, so a list whose names or languages changed but whose
    // identifiers did not is stored without notifying.
    const bool changed = !layouts_ || !std::ranges::equal(*layouts_, layouts, {}, &KeyboardGroup::identifier,
                                                          &KeyboardGroup::identifier);
    layouts_ = std::move(layouts);
    if (changed)
        tellSwitch();
}

void KdeKeyboardLayouts::takeCurrentIndex(const QList<QVariant>& reply) {
    // Both unsigned and signed integer replies are accepted. Any other shape keeps -1, which
    // copyCurrentKeyboardInputSource maps to the unknown layout.
    long long index = -1;
    if (reply.size() == 1) {
        const QVariant& value = reply.front();
        if (value.metaType() == QMetaType::fromType<uint>())
            index = static_cast<long long>(value.toUInt());
        else if (value.metaType() == QMetaType::fromType<int>())
            index = static_cast<long long>(value.toInt());
    }
    // An unchanged index does not notify. The first read does, even when it gives -1, because
    // index_ starts empty.
    if (index_ == index)
        return;
    index_ = index;
    badgeTrace("layout-read");
    tellSwitch();
}

InputSourceRef KdeKeyboardLayouts::copyCurrentKeyboardInputSource() {
    if (!isAvailable())
        return nullptr;
    pump(); // a signal that came too soon after the last read is served now
    // An index read before its list has arrived gives no source rather than a guessed layout.
    if (!index_ || !layouts_)
        return nullptr;
    const auto& list = *layouts_;
    // Example: index 3 with two layouts, or -1, gives unknownLayout().
    return std::make_shared<X11InputSource>(*index_ >= 0 && *index_ < static_cast<long long>(list.size())
                                                ? list[static_cast<std::size_t>(*index_)]
                                                : unknownLayout(),
                                            true);
}

std::optional<std::vector<InputSourceRef>>
KdeKeyboardLayouts::createInputSourceList(const InputSourceFilter& filter, bool) {
    if (!isAvailable())
        return std::nullopt;
    pump();
    // Returns nullopt until the first list arrives; an empty list yields an empty vector instead.
    // The second parameter is ignored.
    const auto* list = layouts_ ? &*layouts_ : nullptr;
    if (!list)
        return std::nullopt;
    std::vector<InputSourceRef> sources;
    for (const KeyboardGroup& layout : *list) {
        auto source = std::make_shared<X11InputSource>(layout, true);
        if (matchesFilter(*source, filter))
            sources.push_back(std::move(source));
    }
    return sources;
}

std::int32_t KdeKeyboardLayouts::selectInputSource(const InputSourceRef& source) {
    // A source without a string identifier is refused as unknown.
    const auto identifier = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    const std::string* text = identifier ? identifier->asString() : nullptr;
    if (!text)
        return kStatusUnknownSource;
    // The index in the list as last read: a new list is told by its own signal.
    const auto* list = isAvailable() && layouts_ ? &*layouts_ : nullptr;
    if (!list)
        return kStatusCallFailed;
    const auto found = std::find_if(list->begin(), list->end(),
                                    [&](const KeyboardGroup& layout) { return layout.identifier == *text; });
    // With duplicate identifiers the first position is chosen. The unknown placeholder is refused
    // even when it appears in the list.
    if (found == list->end() || *text == "xkb:unknown")
        return kStatusUnknownSource;
    // The daemon answers whether it switched, and tells a switch by its signal.
    if (!ask("setLayout", {QVariant::fromValue(static_cast<uint>(found - list->begin()))},
             [](const QList<QVariant>*) {}))
        return kStatusCallFailed;
    return 0;
}

} // namespace vd
