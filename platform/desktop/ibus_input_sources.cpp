/*
 * Finds IBus's private bus, checks that it really is IBus, and then serves the current input
 * source and the source list from values read in the background, never waiting for a call.
 * IBusLocation picks the address: IBUS_ADDRESS, or the address file IBus writes, accepted only
 * while its daemon process exists. isAvailable is the entry point each poll goes through: it drops
 * a connection that has been lost, retries at most once per kSearchInterval, and lets connect
 * start an Address check whose answer sets isVerified_ and starts the first reads. pump and
 * startReads pace the GlobalEngine and ActiveEngines reads through the two CoalescedRead members.
 * Each answer goes through ask, which updates health_ and then calls pump again.
 */
#include "platform/desktop/ibus_input_sources.h"

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/desktop/input_method_languages.h"
#include "platform/files.h"
#include "platform/linux/ascii_text.h"
#include "platform/x11/x11_input_sources.h"

#include <QTimer>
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
// Upper bound in bytes passed to files::readAll for the address and machine-id files.
constexpr std::size_t kAddressFileLimit = 64 * 1024;

std::optional<std::string> readText(const std::filesystem::path& path) {
    const auto bytes = files::readAll(path, kAddressFileLimit);
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// Stands in for any engine description that cannot be decoded or is empty. Every such engine gets
// the same identifier "ibus:unknown".
KeyboardGroup unknownEngine() {
    return KeyboardGroup{
        -1, std::string(IBusInputSources::kIdentifierPrefix) + "unknown", "Unknown", {"unknown"}};
}

} // namespace

IBusLocation IBusLocation::find(std::optional<std::string> addressVariable,
                                const std::filesystem::path& configHome, const std::string& display,
                                const std::string& machineId) {
    IBusLocation location;
    // An empty IBUS_ADDRESS counts as unset, so the address file is used instead.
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
    // Each line is trimmed and matched by prefix. A later IBUS_ADDRESS or IBUS_DAEMON_PID line
    // overrides an earlier one, and other lines are ignored.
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
    // The first file with non-blank content wins. With neither file readable the result is empty.
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"})
        if (const auto text = readText(path); text && !trimmed(*text).empty())
            return trimmed(*text);
    return {};
}

IBusInputSources::IBusInputSources(IBusLocation location, std::function<double()> now,
                                   const KeyboardLayoutRegistry& registry, const IsoLanguageCodes& codes,
                                   int timeoutMs)
    : location_(std::move(location)), now_(std::move(now)), registry_(registry), codes_(codes),
      timeoutMs_(timeoutMs), engineRead_(kBusReadInterval), listRead_(kBusReadInterval) {}

IBusInputSources::~IBusInputSources() {
    // Deleting the call objects immediately means no answer can reach this object once it is
    // destroyed. disconnect then finds calls_ empty and skips the deferred deletion.
    calls_.reset();
    disconnect();
}

bool IBusInputSources::connect() {
    const auto address = location_.address();
    if (!address)
        return false;
    // A fresh name for each connection: QDBusConnection::connectToBus returns the existing
    // connection when a name is reused, and an old name may still be in use after
    // disconnectFromBus.
    static int connectionCount = 0;
    connectionName_ = QStringLiteral("vd-ibus-%1").arg(++connectionCount);
    bus_ = QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName_);
    calls_ = std::make_unique<QObject>();
    // Only IBus itself has its Address property: other frameworks answer on IBus's name for
    // IBus's clients (Fcitx5 writes IBus's address file, naming the session bus).
    const bool isAsked = bus_->isConnected() &&
                         ask(kProperties, "Get", {QString::fromLatin1(kInterface), QStringLiteral("Address")},
                             [this](const QList<QVariant>* answer) {
                                 // Any bus that fails to answer for the Address property is not
                                 // IBus's. The connection is dropped and the search resumes on a
                                 // later poll.
                                 if (!answer) {
                                     disconnect();
                                     return;
                                 }
                                 // The signal relay is set up only after verification. Both reads
                                 // are requested at once, so the first poll after this has a
                                 // current engine and a list.
                                 isVerified_ = true;
                                 engineChanged_ = std::make_unique<DBusSignalRelay>(
                                     *bus_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                     QStringLiteral("GlobalEngineChanged"), [this] {
                                         engineRead_.request();
                                         pump();
                                     });
                                 engineRead_.request();
                                 listRead_.request();
                                 pump();
                                 if (availabilityObserver_)
                                     availabilityObserver_();
                             });
    if (!isAsked)
        disconnect();
    // connect never reports success itself. Availability arrives through the observer call in the
    // Address answer, and isAvailable returns true on the next poll.
    return false; // available once it has answered
}

void IBusInputSources::disconnect() {
    engineChanged_.reset();
    if (calls_) {
        // Possibly from inside one of its answers: no other answer is given, and the calls
        // go once the event loop has left this one.
        for (QObject* call : calls_->children())
            call->disconnect();
        calls_.release()->deleteLater();
    }
    isPumpArmed_ = false;
    if (bus_) {
        bus_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    isVerified_ = false;
    currentEngine_.reset();
    activeEngines_.clear();
    // Fresh CoalescedRead objects, so no request or in-flight state from the lost bus carries over
    // to the next connection.
    engineRead_ = CoalescedRead(kBusReadInterval);
    listRead_ = CoalescedRead(kBusReadInterval);
}

bool IBusInputSources::isAvailable() {
    if (bus_ && bus_->isConnected()) {
        if (!isVerified_)
            return false;
        // Once IBus has fallen silent, each poll sends a GlobalEngine read as a probe and reports
        // unavailable until an answer returns.
        if (health_.isSilent()) {
            engineRead_.request(); // asked on every poll: whether it answers again
            pump();
            return false;
        }
        return true;
    }
    // A bus that exists but is no longer connected means the daemon went away. The observer is
    // told only if the service had been available, that is, verified.
    if (bus_) {
        const bool wasAvailable = isVerified_;
        disconnect(); // the daemon has gone
        health_.heard();
        if (wasAvailable && availabilityObserver_)
            availabilityObserver_();
    }
    const double now = now_();
    // Retries are spaced by kSearchInterval. If the clock reads earlier than the last attempt, the
    // wait is skipped instead of blocking retries.
    if (lastAttempt_ && now - *lastAttempt_ < kSearchInterval && now >= *lastAttempt_)
        return false;
    lastAttempt_ = now;
    return connect();
}

bool IBusInputSources::ask(const char* interface, const char* method, const QList<QVariant>& arguments,
                           std::function<void(const QList<QVariant>*)> onAnswer) {
    if (!bus_ || !calls_)
        return false;
    return dbus::callAsync(*bus_, kService, kPath, QString::fromLatin1(interface),
                           QString::fromLatin1(method), arguments, timeoutMs_, calls_.get(),
                           [this, onAnswer = std::move(onAnswer)](const dbus::Reply& reply) {
                               // A timeout counts as silence and any reply as hearing. The
                               // observer is told after onAnswer runs, and only when health_
                               // reports a change.
                               const bool changed = reply.isTimeout ? health_.fellSilent() : health_.heard();
                               onAnswer(reply.arguments ? &*reply.arguments : nullptr);
                               if (changed && availabilityObserver_)
                                   availabilityObserver_();
                               pump(); // cues that came while it was under way
                           });
}

void IBusInputSources::pump() {
    startReads();
    // A cue that came too soon after the last start is served when the interval has passed.
    if (!bus_ || !bus_->isConnected() || !isVerified_ || isPumpArmed_ || !calls_ ||
        !(engineRead_.isWaiting() || listRead_.isWaiting()))
        return;
    isPumpArmed_ = true;
    // The extra millisecond makes the timer fire just after the interval has passed, not on its
    // edge. Parenting the timer to calls_ means disconnect cancels it along with the calls.
    QTimer::singleShot(static_cast<int>(kBusReadInterval * 1000) + 1, calls_.get(), [this] {
        isPumpArmed_ = false;
        pump();
    });
}

void IBusInputSources::startReads() {
    if (!bus_ || !bus_->isConnected() || !isVerified_)
        return;
    const double now = now_();
    // If ask cannot send the call, the read is ended at once so it does not stay marked as under
    // way.
    if (engineRead_.begin(now) &&
        !ask(kProperties, "Get", {QString::fromLatin1(kInterface), QStringLiteral("GlobalEngine")},
             [this](const QList<QVariant>* reply) {
                 const std::size_t passes = health_.passes();
                 takeGlobalEngine(reply);
                 // The answer handler records whether health_'s pass count changed while it ran,
                 // or whether a missing answer left IBus silent, and passes that to end.
                 engineRead_.end(passes != health_.passes() || (!reply && health_.isSilent()));
             }))
        engineRead_.end();
    // While IBus is silent only the engine read is sent as a probe. The list read waits until IBus
    // answers again.
    if (health_.isSilent())
        return;
    if (listRead_.begin(now) &&
        !ask(kProperties, "Get", {QString::fromLatin1(kInterface), QStringLiteral("ActiveEngines")},
             [this](const QList<QVariant>* reply) {
                 const std::size_t passes = health_.passes();
                 if (reply)
                     takeActiveEngines(*reply);
                 listRead_.end(passes != health_.passes() || (!reply && health_.isSilent()));
             }))
        listRead_.end();
}

void IBusInputSources::tellSwitch() {
    if (observer_) {
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

void IBusInputSources::takeGlobalEngine(const QList<QVariant>* reply) {
    // An error reply also when no engine has been chosen yet.
    std::optional<KeyboardGroup> engine;
    if (reply && reply->size() == 1)
        engine = sourceOfEngine(reply->front());
    const auto identifier = [](const std::optional<KeyboardGroup>& e) {
        // Identity is the identifier plus the localized name, so a rename alone also counts as a
        // switch. Two empty results compare equal, so repeated error replies never tell a switch.
        return e ? std::optional<std::string>(e->identifier + "\n" + e->localizedName) : std::nullopt;
    };
    if (identifier(engine) == identifier(currentEngine_))
        return;
    currentEngine_ = std::move(engine);
    tellSwitch();
}

void IBusInputSources::takeActiveEngines(const QList<QVariant>& reply) {
    std::vector<KeyboardGroup> engines;
    if (reply.size() == 1) {
        const QVariant list = dbus::unwrapped(reply.front());
        if (list.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = qvariant_cast<QDBusArgument>(list);
            if (argument.currentSignature() == QLatin1String("av")) {
                argument.beginArray();
                while (!argument.atEnd()) {
                    // Decoding stops at dbus::kMaxListEntries entries; health_.wentPast reports
                    // the overflow and the entries read so far are kept.
                    if (engines.size() >= static_cast<std::size_t>(dbus::kMaxListEntries)) {
                        health_.wentPast("more than " + std::to_string(dbus::kMaxListEntries) +
                                         " active engines");
                        break;
                    }
                    QDBusVariant item;
                    argument >> item;
                    engines.push_back(sourceOfEngine(item.variant()));
                }
                argument.endArray();
            }
        }
    }
    // Only identifiers are compared, in order. A reordered list tells a switch, while a change of
    // names alone is stored without telling.
    const bool changed = !std::ranges::equal(engines, activeEngines_, {}, &KeyboardGroup::identifier,
                                             &KeyboardGroup::identifier);
    activeEngines_ = std::move(engines);
    if (changed)
        tellSwitch(); // the menu shows the engines as they are now
}

KeyboardGroup IBusInputSources::sourceOfEngine(const QVariant& description) {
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
    // The attachments are read and discarded; they are read only to move the argument on to the
    // name fields that follow.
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
    // A name, long name or language past dbus::isWithinBounds makes the whole engine unknown.
    if (!dbus::isWithinBounds(name) || !dbus::isWithinBounds(longName) || !dbus::isWithinBounds(language)) {
        health_.wentPast("an engine's name, long name or language longer than " +
                         std::to_string(dbus::kMaxTextLength) + " characters");
        return unknownEngine();
    }
    if (name.isEmpty())
        return unknownEngine();
    const std::string engine = name.toStdString();
    // Group index -1. The display name falls back to the engine name when the long name is empty,
    // and the language comes from inputMethodLanguage using the registry and ISO codes.
    return KeyboardGroup{-1,
                         kIdentifierPrefix + engine,
                         longName.isEmpty() ? engine : longName.toStdString(),
                         {inputMethodLanguage(language.toStdString(), engine, {}, {}, registry_, codes_)}};
}

InputSourceRef IBusInputSources::copyCurrentKeyboardInputSource() {
    if (!isAvailable())
        return nullptr;
    // pump is called here because a GlobalEngineChanged signal that arrived too soon after the
    // previous read may still be waiting to be served.
    pump(); // a signal that came too soon after the last read is served now
    if (!currentEngine_)
        return nullptr;
    return std::make_shared<X11InputSource>(*currentEngine_, true);
}

std::optional<std::vector<InputSourceRef>>
IBusInputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    if (!isAvailable())
        return std::nullopt;
    // Every list request asks for a fresh read but returns the list from the last answer, so a
    // change shows on a later call.
    listRead_.request();
    pump();
    std::vector<KeyboardGroup> engines = activeEngines_;
    // Without engines set up for the user (no IBus settings), the engine in use is the list.
    if (currentEngine_ && std::none_of(engines.begin(), engines.end(), [&](const KeyboardGroup& e) {
            return e.identifier == currentEngine_->identifier;
        }))
        engines.push_back(*currentEngine_);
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
    // Identifiers must start with "ibus:" and carry a name after it. "ibus:" alone, "xkb:us" or a
    // source with no identifier give kStatusUnknownSource.
    if (!text || text->rfind(kIdentifierPrefix, 0) != 0 || text->size() == std::strlen(kIdentifierPrefix))
        return kStatusUnknownSource;
    if (!isAvailable())
        return kStatusCallFailed;
    const QString engine = QString::fromStdString(text->substr(std::strlen(kIdentifierPrefix)));
    // The reply is ignored. Success means only that the call was sent; the switch itself shows
    // once GlobalEngineChanged triggers a new engine read.
    if (!ask(kInterface, "SetGlobalEngine", {engine}, [](const QList<QVariant>*) {}))
        return kStatusCallFailed;
    return 0;
}

} // namespace vd
