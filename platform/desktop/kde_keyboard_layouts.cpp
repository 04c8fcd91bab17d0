#include "platform/desktop/kde_keyboard_layouts.h"

#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_name_watch.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/x11/x11_input_sources.h"

#include <QtDBus/QDBusArgument>

#include <algorithm>

namespace vd {

namespace {

constexpr const char* kPath = "/Layouts";
constexpr const char* kInterface = "org.kde.KeyboardLayouts";

KeyboardGroup unknownLayout() {
    return KeyboardGroup{-1, "xkb:unknown", "Unknown", {kUnknownLanguage}};
}

} // namespace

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
                                       const IsoLanguageCodes& codes, int timeoutMs)
    : bus_(std::move(bus)), registry_(registry), codes_(codes), timeoutMs_(timeoutMs) {
    if (!bus_.isConnected())
        return;
    name_ = std::make_unique<DBusNameWatch>(bus_, QString::fromLatin1(kServiceName), [this] {
        forget(); // a new daemon may have another list
        if (availabilityObserver_)
            availabilityObserver_();
    });
    layoutChanged_ =
        std::make_unique<DBusSignalRelay>(bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                          QStringLiteral("layoutChanged"), [this] { onChanged(false); });
    layoutListChanged_ =
        std::make_unique<DBusSignalRelay>(bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                          QStringLiteral("layoutListChanged"), [this] { onChanged(true); });
}

bool KdeKeyboardLayouts::isAvailable() {
    return name_ && name_->hasOwner();
}

KdeKeyboardLayouts::~KdeKeyboardLayouts() = default;

void KdeKeyboardLayouts::forget() {
    layouts_.reset();
    current_.reset();
}

void KdeKeyboardLayouts::onChanged(bool listChanged) {
    current_.reset();
    if (listChanged)
        layouts_.reset();
    if (observer_) {
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

std::optional<std::vector<KeyboardGroup>> KdeKeyboardLayouts::readLayouts() {
    const auto reply =
        dbus::call(bus_, kServiceName, kPath, kInterface, QStringLiteral("getLayoutsList"), {}, timeoutMs_);
    if (!reply)
        return std::nullopt;
    std::vector<KdeLayoutEntry> entries;
    if (reply->size() == 1 && reply->front().metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = qvariant_cast<QDBusArgument>(reply->front());
        if (argument.currentSignature() == QLatin1String("a(sss)")) {
            argument.beginArray();
            while (!argument.atEnd()) {
                QString shortName, second, longName;
                argument.beginStructure();
                argument >> shortName >> second >> longName;
                argument.endStructure();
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
        if (entries[i].shortName.empty())
            group.identifier = "xkb:unknown"; // not a layout at all
        if (group.languages.empty())
            group.languages = {kUnknownLanguage};
    }
    return layouts;
}

const std::vector<KeyboardGroup>* KdeKeyboardLayouts::layouts() {
    if (!layouts_)
        layouts_ = readLayouts();
    return layouts_ ? &*layouts_ : nullptr;
}

std::optional<long long> KdeKeyboardLayouts::readCurrentIndex() {
    const auto reply =
        dbus::call(bus_, kServiceName, kPath, kInterface, QStringLiteral("getLayout"), {}, timeoutMs_);
    if (!reply)
        return std::nullopt;
    if (reply->size() != 1)
        return -1;
    const QVariant& value = reply->front();
    if (value.metaType() == QMetaType::fromType<uint>())
        return static_cast<long long>(value.toUInt());
    if (value.metaType() == QMetaType::fromType<int>())
        return static_cast<long long>(value.toInt());
    return -1;
}

InputSourceRef KdeKeyboardLayouts::copyCurrentKeyboardInputSource() {
    if (!isAvailable())
        return nullptr;
    if (!current_) {
        const auto index = readCurrentIndex();
        if (!index)
            return nullptr;
        const auto* list = layouts();
        if (!list)
            return nullptr;
        current_ = *index >= 0 && *index < static_cast<long long>(list->size())
                       ? (*list)[static_cast<std::size_t>(*index)]
                       : unknownLayout();
    }
    return std::make_shared<X11InputSource>(*current_, true);
}

std::optional<std::vector<InputSourceRef>>
KdeKeyboardLayouts::createInputSourceList(const InputSourceFilter& filter, bool) {
    const auto* list = isAvailable() ? layouts() : nullptr;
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
    const auto identifier = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    const std::string* text = identifier ? identifier->asString() : nullptr;
    if (!text)
        return kStatusUnknownSource;
    // The index in the list as it is now: the list may have changed since the source was listed.
    layouts_.reset();
    const auto* list = isAvailable() ? layouts() : nullptr;
    if (!list)
        return kStatusCallFailed;
    const auto found = std::find_if(list->begin(), list->end(),
                                    [&](const KeyboardGroup& layout) { return layout.identifier == *text; });
    if (found == list->end() || *text == "xkb:unknown")
        return kStatusUnknownSource;
    const auto reply =
        dbus::call(bus_, kServiceName, kPath, kInterface, QStringLiteral("setLayout"),
                   {QVariant::fromValue(static_cast<uint>(found - list->begin()))}, timeoutMs_);
    // The daemon answers whether it switched; an answer of another shape is taken as done.
    if (!reply)
        return kStatusCallFailed;
    if (reply->size() == 1 && reply->front().metaType() == QMetaType::fromType<bool>() &&
        !reply->front().toBool())
        return kStatusCallFailed;
    return 0;
}

} // namespace vd
