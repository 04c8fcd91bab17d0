#include "platform/desktop/ibus_input_sources.h"

#include "platform/files.h"
#include "platform/linux/ascii_text.h"
#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/desktop/input_method_languages.h"
#include "platform/x11/x11_input_sources.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusVariant>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vd {

namespace {

constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kPath = "/org/freedesktop/IBus";
constexpr const char* kInterface = "org.freedesktop.IBus";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr double kSearchInterval = 1.0;
constexpr std::size_t kAddressFileLimit = 64 * 1024;

std::optional<std::string> readText(const std::filesystem::path& path) {
    const auto bytes = files::readAll(path, kAddressFileLimit);
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

KeyboardGroup unknownEngine() {
    return KeyboardGroup{
        -1, std::string(IBusInputSources::kIdentifierPrefix) + "unknown", "Unknown", {"unknown"}};
}

} // namespace

IBusLocation IBusLocation::find(std::optional<std::string> addressVariable,
                                const std::filesystem::path& configHome, const std::string& display,
                                const std::string& machineId) {
    IBusLocation location;
    if (addressVariable && !addressVariable->empty())
        location.addressVariable = std::move(addressVariable);
    // ":1.0" -> host "unix", display "1"; "host:2" -> "host", "2".
    const auto colon = display.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : display.substr(0, colon);
    std::string number = colon == std::string::npos ? std::string("0") : display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host.empty())
        host = "unix";
    location.addressFile = configHome / "ibus" / "bus" / (machineId + "-" + host + "-" + number);
    return location;
}

std::optional<std::string> IBusLocation::address() const {
    if (addressVariable)
        return addressVariable;
    const auto text = readText(addressFile);
    if (!text)
        return std::nullopt;
    std::optional<std::string> address;
    long pid = 0;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = trimmed(std::string_view(*text).substr(start, end - start));
        start = end + 1;
        if (line.rfind("IBUS_ADDRESS=", 0) == 0)
            address = line.substr(std::strlen("IBUS_ADDRESS="));
        else if (line.rfind("IBUS_DAEMON_PID=", 0) == 0)
            pid = std::strtol(line.c_str() + std::strlen("IBUS_DAEMON_PID="), nullptr, 10);
    }
    // A file left by a daemon that has gone names a bus no one serves.
    if (!address || address->empty() || pid <= 0 ||
        (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
        return std::nullopt;
    return address;
}

std::string dbusMachineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"})
        if (const auto text = readText(path); text && !trimmed(*text).empty())
            return trimmed(*text);
    return {};
}

IBusInputSources::IBusInputSources(IBusLocation location, std::function<double()> now,
                                   const KeyboardLayoutRegistry& registry, const IsoLanguageCodes& codes,
                                   int timeoutMs)
    : location_(std::move(location)), now_(std::move(now)), registry_(registry), codes_(codes),
      timeoutMs_(timeoutMs) {}

IBusInputSources::~IBusInputSources() {
    disconnect();
}

bool IBusInputSources::connect() {
    const auto address = location_.address();
    if (!address)
        return false;
    static int connectionCount = 0;
    connectionName_ = QStringLiteral("vd-ibus-%1").arg(++connectionCount);
    bus_ = QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName_);
    // Only IBus itself has its Address property: other frameworks answer on IBus's name for
    // IBus's clients (Fcitx5 writes IBus's address file, naming the session bus).
    const auto answer =
        bus_->isConnected()
            ? dbus::call(*bus_, kService, kPath, kProperties, QStringLiteral("Get"),
                         {QString::fromLatin1(kInterface), QStringLiteral("Address")}, timeoutMs_)
            : std::nullopt;
    if (!answer) {
        disconnect();
        return false;
    }
    engineChanged_ = std::make_unique<DBusSignalRelay>(
        *bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("GlobalEngineChanged"), [this] { onGlobalEngineChanged(); });
    currentEngine_.reset();
    return true;
}

void IBusInputSources::disconnect() {
    engineChanged_.reset();
    if (bus_) {
        bus_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    currentEngine_.reset();
}

bool IBusInputSources::isAvailable() {
    if (bus_ && bus_->isConnected())
        return true;
    if (bus_)
        disconnect(); // the daemon has gone
    const double now = now_();
    if (lastAttempt_ && now - *lastAttempt_ < kSearchInterval && now >= *lastAttempt_)
        return false;
    lastAttempt_ = now;
    return connect();
}

void IBusInputSources::onGlobalEngineChanged() {
    currentEngine_.reset();
    if (observer_)
        observer_();
}

KeyboardGroup IBusInputSources::sourceOfEngine(const QVariant& description) const {
    const QVariant value = dbus::unwrapped(description);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return unknownEngine();
    const auto argument = qvariant_cast<QDBusArgument>(value);
    // The serialised IBusEngineDesc: its type name, attachments, then name, long name,
    // description, language, licence, author, icon and layout among further fields.
    if (!argument.currentSignature().startsWith(QLatin1String("(sa{sv}ssssssss")))
        return unknownEngine();
    QString typeName, name, longName, text, language, licence, author, icon, layout;
    argument.beginStructure();
    argument >> typeName;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString key;
        QDBusVariant attachment;
        argument.beginMapEntry();
        argument >> key >> attachment;
        argument.endMapEntry();
    }
    argument.endMap();
    argument >> name >> longName >> text >> language >> licence >> author >> icon >> layout;
    argument.endStructure();
    if (name.isEmpty())
        return unknownEngine();
    const std::string engine = name.toStdString();
    return KeyboardGroup{-1,
                         kIdentifierPrefix + engine,
                         longName.isEmpty() ? engine : longName.toStdString(),
                         {inputMethodLanguage(language.toStdString(), engine, {}, {}, registry_, codes_)}};
}

std::optional<KeyboardGroup> IBusInputSources::readGlobalEngine() {
    const auto reply =
        dbus::call(*bus_, kService, kPath, kProperties, QStringLiteral("Get"),
                   {QString::fromLatin1(kInterface), QStringLiteral("GlobalEngine")}, timeoutMs_);
    // An error reply also when no engine has been chosen yet.
    if (!reply || reply->size() != 1)
        return std::nullopt;
    return sourceOfEngine(reply->front());
}

InputSourceRef IBusInputSources::copyCurrentKeyboardInputSource() {
    if (!isAvailable())
        return nullptr;
    if (!currentEngine_)
        currentEngine_ = readGlobalEngine();
    if (!currentEngine_)
        return nullptr;
    return std::make_shared<X11InputSource>(*currentEngine_, true);
}

std::optional<std::vector<InputSourceRef>>
IBusInputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    if (!isAvailable())
        return std::nullopt;
    std::vector<KeyboardGroup> engines;
    const auto reply =
        dbus::call(*bus_, kService, kPath, kProperties, QStringLiteral("Get"),
                   {QString::fromLatin1(kInterface), QStringLiteral("ActiveEngines")}, timeoutMs_);
    if (reply && reply->size() == 1) {
        const QVariant list = dbus::unwrapped(reply->front());
        if (list.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = qvariant_cast<QDBusArgument>(list);
            if (argument.currentSignature() == QLatin1String("av")) {
                argument.beginArray();
                while (!argument.atEnd()) {
                    QDBusVariant item;
                    argument >> item;
                    engines.push_back(sourceOfEngine(item.variant()));
                }
                argument.endArray();
            }
        }
    }
    // Without engines set up for the user (no IBus settings), the engine in use is the list.
    if (const auto current = copyCurrentKeyboardInputSource()) {
        const auto id = current->property(InputSourceProperty::InputSourceID);
        if (std::none_of(engines.begin(), engines.end(), [&](const KeyboardGroup& e) {
                return id && id->asString() && e.identifier == *id->asString();
            }))
            engines.push_back(*currentEngine_);
    }
    std::vector<InputSourceRef> sources;
    for (const auto& engine : engines) {
        auto source = std::make_shared<X11InputSource>(engine, true);
        if (matchesFilter(*source, filter))
            sources.push_back(std::move(source));
    }
    return sources;
}

std::int32_t IBusInputSources::selectInputSource(const InputSourceRef& source) {
    const auto identifier = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    const std::string* text = identifier ? identifier->asString() : nullptr;
    if (!text || text->rfind(kIdentifierPrefix, 0) != 0 || text->size() == std::strlen(kIdentifierPrefix))
        return kStatusUnknownSource;
    if (!isAvailable())
        return kStatusCallFailed;
    const QString engine = QString::fromStdString(text->substr(std::strlen(kIdentifierPrefix)));
    const auto reply = dbus::call(*bus_, kService, kPath, kInterface, QStringLiteral("SetGlobalEngine"),
                                  {engine}, timeoutMs_);
    return reply ? 0 : kStatusCallFailed;
}

} // namespace vd
