#include "platform/desktop/fcitx5_input_sources.h"

#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_name_watch.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/desktop/input_method_languages.h"
#include "platform/x11/x11_input_sources.h"

#include <QtDBus/QDBusArgument>

#include <algorithm>

namespace vd {

namespace {

constexpr const char* kPath = "/controller";
constexpr const char* kInterface = "org.fcitx.Fcitx.Controller1";
constexpr const char* kKeyboardPrefix = "keyboard-";
// Where a tray item lives and what it says when its icon changes.
constexpr const char* kTrayItemPath = "/StatusNotifierItem";
constexpr const char* kTrayItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kTrayIconChanged = "NewIcon";

// "keyboard-de-nodeadkeys" -> "de", "nodeadkeys"; nothing for an input method that is not a
// keyboard layout.
std::optional<std::pair<std::string, std::string>> keyboardLayoutOf(const std::string& uniqueName) {
    if (uniqueName.rfind(kKeyboardPrefix, 0) != 0)
        return std::nullopt;
    const std::string rest = uniqueName.substr(std::char_traits<char>::length(kKeyboardPrefix));
    const auto dash = rest.find('-');
    if (dash == std::string::npos)
        return std::make_pair(rest, std::string());
    return std::make_pair(rest.substr(0, dash), rest.substr(dash + 1));
}

} // namespace

Fcitx5InputSources::Fcitx5InputSources(QDBusConnection bus, const KeyboardLayoutRegistry& registry,
                                       const IsoLanguageCodes& codes, int timeoutMs)
    : bus_(std::move(bus)), registry_(registry), codes_(codes), timeoutMs_(timeoutMs) {
    if (!bus_.isConnected())
        return;
    name_ = std::make_unique<DBusNameWatch>(bus_, QString::fromLatin1(kServiceName), [this] {
        inputMethods_.clear(); // a new Fcitx5 may have other input methods
        lastCurrent_.reset();
        if (availabilityObserver_)
            availabilityObserver_();
    });
    // Fcitx5's tray item is on a connection of its own, so its sender is not the service's owner.
    trayIconChanged_ = std::make_unique<DBusSignalRelay>(
        bus_, QString::fromLatin1(kTrayItemPath), QString::fromLatin1(kTrayItemInterface),
        QString::fromLatin1(kTrayIconChanged), [this] { onTrayIconChanged(); });
}

void Fcitx5InputSources::onTrayIconChanged() {
    if (!isAvailable())
        return;
    const auto before = lastCurrent_;
    const auto now = currentInputMethod();
    if (now && now != before && observer_)
        observer_();
}

bool Fcitx5InputSources::isAvailable() {
    return name_ && name_->hasOwner();
}

Fcitx5InputSources::~Fcitx5InputSources() = default;

std::optional<std::string> Fcitx5InputSources::currentInputMethod() {
    const auto reply = dbus::call(bus_, kServiceName, kPath, kInterface, QStringLiteral("CurrentInputMethod"),
                                  {}, timeoutMs_);
    if (!reply)
        return std::nullopt;
    lastCurrent_ =
        reply->size() == 1 ? dbus::stringOf(reply->front()).value_or(std::string()) : std::string();
    return lastCurrent_;
}

bool Fcitx5InputSources::readAvailableInputMethods() {
    const auto reply = dbus::call(bus_, kServiceName, kPath, kInterface,
                                  QStringLiteral("AvailableInputMethods"), {}, timeoutMs_);
    if (!reply || reply->size() != 1 || reply->front().metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const auto argument = qvariant_cast<QDBusArgument>(reply->front());
    if (argument.currentSignature() != QLatin1String("a(ssssssb)"))
        return false;
    inputMethods_.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString uniqueName, name, nativeName, icon, label, language;
        bool isConfigurable = false;
        argument.beginStructure();
        argument >> uniqueName >> name >> nativeName >> icon >> label >> language >> isConfigurable;
        argument.endStructure();
        if (!uniqueName.isEmpty())
            inputMethods_[uniqueName.toStdString()] = {name.toStdString(), language.toStdString()};
    }
    argument.endArray();
    return true;
}

const Fcitx5InputSources::InputMethod* Fcitx5InputSources::describe(const std::string& uniqueName) {
    auto it = inputMethods_.find(uniqueName);
    if (it == inputMethods_.end() && readAvailableInputMethods())
        it = inputMethods_.find(uniqueName);
    return it == inputMethods_.end() ? nullptr : &it->second;
}

KeyboardGroup Fcitx5InputSources::sourceOf(const std::string& uniqueName) {
    KeyboardGroup source{-1,
                         kIdentifierPrefix + (uniqueName.empty() ? std::string("unknown") : uniqueName),
                         uniqueName.empty() ? std::string("Unknown") : uniqueName,
                         {"unknown"}};
    if (uniqueName.empty())
        return source;
    const InputMethod* method = describe(uniqueName);
    const auto layout = keyboardLayoutOf(uniqueName);
    source.languages = {inputMethodLanguage(method ? method->language : std::string(), uniqueName,
                                            layout ? layout->first : std::string(),
                                            layout ? layout->second : std::string(), registry_, codes_)};
    if (method && !method->name.empty())
        source.localizedName = method->name;
    return source;
}

InputSourceRef Fcitx5InputSources::copyCurrentKeyboardInputSource() {
    const auto current = currentInputMethod();
    if (!current)
        return nullptr;
    return std::make_shared<X11InputSource>(sourceOf(*current), true);
}

std::optional<std::vector<InputSourceRef>>
Fcitx5InputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    const auto group = dbus::call(bus_, kServiceName, kPath, kInterface,
                                  QStringLiteral("CurrentInputMethodGroup"), {}, timeoutMs_);
    if (!group || group->size() != 1 || !dbus::stringOf(group->front()))
        return std::nullopt;
    const auto info = dbus::call(bus_, kServiceName, kPath, kInterface,
                                 QStringLiteral("InputMethodGroupInfo"), {group->front()}, timeoutMs_);
    if (!info || info->size() != 2 || info->at(1).metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto items = qvariant_cast<QDBusArgument>(info->at(1));
    if (items.currentSignature() != QLatin1String("a(ss)"))
        return std::nullopt;
    std::vector<std::string> names;
    items.beginArray();
    while (!items.atEnd()) {
        QString name, layout;
        items.beginStructure();
        items >> name >> layout;
        items.endStructure();
        if (!name.isEmpty())
            names.push_back(name.toStdString());
    }
    items.endArray();

    std::vector<InputSourceRef> sources;
    for (const auto& name : names) {
        auto source = std::make_shared<X11InputSource>(sourceOf(name), true);
        if (matchesFilter(*source, filter))
            sources.push_back(std::move(source));
    }
    return sources;
}

std::int32_t Fcitx5InputSources::selectInputSource(const InputSourceRef& source) {
    const auto identifier = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    const std::string* text = identifier ? identifier->asString() : nullptr;
    if (!text || text->rfind(kIdentifierPrefix, 0) != 0 || text->size() == std::strlen(kIdentifierPrefix))
        return kStatusUnknownSource;
    const QString name = QString::fromStdString(text->substr(std::strlen(kIdentifierPrefix)));
    const auto reply =
        dbus::call(bus_, kServiceName, kPath, kInterface, QStringLiteral("SetCurrentIM"), {name}, timeoutMs_);
    return reply ? 0 : kStatusCallFailed;
}

} // namespace vd
