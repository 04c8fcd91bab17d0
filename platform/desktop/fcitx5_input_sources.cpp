/*
 * Reads Fcitx5's state over D-Bus without ever blocking. The current input method, the current
 * group's members and the table of installed input methods each sit in a cache that asynchronous
 * calls refresh; a poll only requests a read and answers from that cache. Three rate-limited reads
 * gate the calls: pump() starts those that are due and arms one timer for any still waiting.
 * health_ tracks whether the service answers. A name watch and a tray-icon signal either clear the
 * caches or ask for a new read, and sourceOf() turns the cached names into X11InputSource values.
 */
#include "platform/desktop/fcitx5_input_sources.h"

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/dbus_call.h"
#include "platform/desktop/dbus_name_watch.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/desktop/input_method_languages.h"
#include "platform/x11/x11_input_sources.h"

#include <QTimer>
#include <QtDBus/QDBusArgument>

#include <algorithm>
#include <cstring>

namespace vd {

namespace {

constexpr const char* kPath = "/controller";
constexpr const char* kInterface = "org.fcitx.Fcitx.Controller1";
constexpr const char* kKeyboardPrefix = "keyboard-";
// Where a tray item lives and what it says when its icon changes.
constexpr const char* kTrayItemPath = "/StatusNotifierItem";
constexpr const char* kTrayItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kTrayIconChanged = "NewIcon";
// The most input methods taken from Fcitx5's list of those installed (every addon's engines).
constexpr std::size_t kMaxInstalledInputMethods = 4096;

// "keyboard-de-nodeadkeys" -> "de", "nodeadkeys"; nothing for an input method that is not a
// keyboard layout.
std::optional<std::pair<std::string, std::string>> keyboardLayoutOf(const std::string& uniqueName) {
    // rfind from position 0 matches only at the start, so this is a prefix test.
    if (uniqueName.rfind(kKeyboardPrefix, 0) != 0)
        return std::nullopt;
    // For "keyboard-us" the rest has no dash, which gives ("us", ""). For "keyboard-de-nodeadkeys"
    // only the first dash splits, so the variant may itself hold dashes.
    const std::string rest = uniqueName.substr(std::char_traits<char>::length(kKeyboardPrefix));
    const auto dash = rest.find('-');
    if (dash == std::string::npos)
        return std::make_pair(rest, std::string());
    return std::make_pair(rest.substr(0, dash), rest.substr(dash + 1));
}

} // namespace

Fcitx5InputSources::Fcitx5InputSources(QDBusConnection bus, const KeyboardLayoutRegistry& registry,
                                       const IsoLanguageCodes& codes, int timeoutMs,
                                       std::function<double()> now)
    : bus_(std::move(bus)), registry_(registry), codes_(codes), timeoutMs_(timeoutMs),
      now_(now ? std::move(now) : std::function<double()>(steadySeconds)), currentRead_(kBusReadInterval),
      groupRead_(kBusReadInterval), inputMethodsRead_(kBusReadInterval) {
    if (!bus_.isConnected())
        return;
    // This runs on every change of owner, so the caches of an old process never outlive it.
    name_ = std::make_unique<DBusNameWatch>(bus_, QString::fromLatin1(kServiceName), [this] {
        health_.heard(); // a new Fcitx5, or none
        forget();        // a new Fcitx5 may have other input methods
        if (availabilityObserver_)
            availabilityObserver_();
    });
    // Fcitx5's tray item is on a connection of its own, so its sender is not the service's owner:
    // the signal only makes the program ask, at its own pace.
    trayIconChanged_ = std::make_unique<DBusSignalRelay>(bus_, QString::fromLatin1(kTrayItemPath),
                                                         QString::fromLatin1(kTrayItemInterface),
                                                         QString::fromLatin1(kTrayIconChanged), [this] {
                                                             currentRead_.request();
                                                             pump();
                                                         });
    // Requests all reads at once. With no owner yet, startReads does nothing and pump arms no
    // timer.
    forget();
}

Fcitx5InputSources::~Fcitx5InputSources() {
    // Reset first: this object is the context of every pending call and timer, so none of their
    // lambdas, which capture this, runs once destruction has begun.
    calls_.reset();
}

void Fcitx5InputSources::forget() {
    // Once cleared, polls answer nothing until fresh replies arrive, instead of giving values from
    // a process that is gone.
    current_.reset();
    group_.reset();
    inputMethods_.clear();
    missing_.clear();
    currentRead_.request();
    groupRead_.request();
    inputMethodsRead_.request();
    pump();
}

bool Fcitx5InputSources::isPresent() const {
    return bus_.isConnected() && name_ && name_->hasOwner();
}

bool Fcitx5InputSources::isAvailable() {
    if (!isPresent())
        return false;
    if (health_.isSilent()) {
        // Asked on every poll: the reads that find out whether it answers again.
        currentRead_.request();
        pump();
        return false;
    }
    return true;
}

bool Fcitx5InputSources::ask(const char* method, const QList<QVariant>& arguments,
                             std::function<void(const QList<QVariant>*)> onAnswer) {
    return dbus::callAsync(bus_, kServiceName, kPath, kInterface, QString::fromLatin1(method), arguments,
                           timeoutMs_, calls_.get(),
                           [this, onAnswer = std::move(onAnswer)](const dbus::Reply& reply) {
                               // A timeout reports to health_ as silence, and any other outcome as
                               // an answer. `changed` holds what those calls return, and the
                               // availability observer is told only when it is true.
                               const bool changed = reply.isTimeout ? health_.fellSilent() : health_.heard();
                               // onAnswer gets a pointer to the arguments, or null after an error
                               // or a timeout.
                               onAnswer(reply.arguments ? &*reply.arguments : nullptr);
                               if (changed && availabilityObserver_)
                                   availabilityObserver_();
                               pump(); // cues that came while it was under way
                           });
}

void Fcitx5InputSources::pump() {
    startReads();
    // A cue that came too soon after the last start is served when the interval has passed.
    if (!isPresent() || isPumpArmed_ || !calls_ ||
        !(currentRead_.isWaiting() || groupRead_.isWaiting() || inputMethodsRead_.isWaiting()))
        return;
    isPumpArmed_ = true;
    // One millisecond past the interval, so the waiting read is due when the timer fires; for an
    // interval of 0.25 s this would be 251 ms. The timer belongs to calls_ and dies with it.
    QTimer::singleShot(static_cast<int>(kBusReadInterval * 1000) + 1, calls_.get(), [this] {
        isPumpArmed_ = false;
        pump();
    });
}

void Fcitx5InputSources::startReads() {
    if (!isPresent())
        return;
    const double now = now_();
    // begin(now) tells whether this read may start now. If the call cannot be sent, end() closes
    // the read at once so that it is not left open.
    if (currentRead_.begin(now) && !ask("CurrentInputMethod", {}, [this](const QList<QVariant>* reply) {
            const std::size_t passes = health_.passes();
            if (reply)
                takeCurrent(*reply);
            // end() gets true when health_'s pass count moved while the call was out, or when the
            // call failed with the service silent.
            currentRead_.end(passes != health_.passes() || (!reply && health_.isSilent()));
        }))
        currentRead_.end();
    // The silent service is asked no more than needed to hear it again.
    if (health_.isSilent())
        return;
    // The group takes two calls: first the group's name, then its members asked for by that name.
    // A reply that is not one string, or a second call that cannot be sent, ends the read there.
    if (groupRead_.begin(now) && !ask("CurrentInputMethodGroup", {}, [this](const QList<QVariant>* reply) {
            if (!reply || reply->size() != 1 || !dbus::stringOf(reply->front()) ||
                !ask("InputMethodGroupInfo", {reply->front()}, [this](const QList<QVariant>* info) {
                    const std::size_t passes = health_.passes();
                    if (info)
                        takeGroupInfo(*info);
                    groupRead_.end(passes != health_.passes() || (!info && health_.isSilent()));
                }))
                groupRead_.end();
        }))
        groupRead_.end();
    // This read is requested by forget() and by describe() for each unknown name.
    if (inputMethodsRead_.begin(now) &&
        !ask("AvailableInputMethods", {}, [this](const QList<QVariant>* reply) {
            const std::size_t passes = health_.passes();
            if (reply)
                takeInputMethods(*reply);
            inputMethodsRead_.end(passes != health_.passes() || (!reply && health_.isSilent()));
        }))
        inputMethodsRead_.end();
}

void Fcitx5InputSources::tellSwitch() {
    if (observer_) {
        const auto observer = observer_; // the observer may replace itself
        observer();
    }
}

void Fcitx5InputSources::takeCurrent(const QList<QVariant>& reply) {
    std::string name;
    // Any other shape gives an empty name, which still replaces the cache. For example, a
    // non-string reply turns a cached "pinyin" into "" and tells the observer.
    if (reply.size() == 1 && reply.front().metaType() == QMetaType::fromType<QString>()) {
        const QString text = reply.front().toString();
        if (dbus::isWithinBounds(text))
            name = text.toStdString();
        else
            health_.wentPast("an input method's name longer than " + std::to_string(dbus::kMaxTextLength) +
                             " characters");
    }
    // current_ starts out unset, so the first answer, even "", counts as a switch.
    if (current_ == name)
        return;
    current_ = std::move(name);
    tellSwitch();
}

void Fcitx5InputSources::takeGroupInfo(const QList<QVariant>& reply) {
    // The second argument must be a marshalled array of (name, layout) pairs; anything else leaves
    // the cached group as it was.
    if (reply.size() != 2 || reply.at(1).metaType() != QMetaType::fromType<QDBusArgument>())
        return;
    const auto items = qvariant_cast<QDBusArgument>(reply.at(1));
    if (items.currentSignature() != QLatin1String("a(ss)"))
        return;
    std::vector<std::string> names;
    items.beginArray();
    while (!items.atEnd()) {
        // Counts kept names only, so over-long and empty entries do not use up the bound; entries
        // after the bound are not read.
        if (names.size() >= static_cast<std::size_t>(dbus::kMaxListEntries)) {
            health_.wentPast("a group of more than " + std::to_string(dbus::kMaxListEntries) +
                             " input methods");
            break;
        }
        QString name, layout;
        items.beginStructure();
        items >> name >> layout;
        items.endStructure();
        if (!dbus::isWithinBounds(name)) {
            health_.wentPast("an input method's name longer than " + std::to_string(dbus::kMaxTextLength) +
                             " characters");
            continue;
        }
        // Empty names are dropped, and the layout is read only to step past it.
        if (!name.isEmpty())
            names.push_back(name.toStdString());
    }
    items.endArray();
    // Compared as a whole, so a mere reordering counts as a change.
    if (group_ == names)
        return;
    group_ = std::move(names);
    tellSwitch(); // the menu shows the group as it is now
}

void Fcitx5InputSources::takeInputMethods(const QList<QVariant>& reply) {
    if (reply.size() != 1 || reply.front().metaType() != QMetaType::fromType<QDBusArgument>())
        return;
    const auto argument = qvariant_cast<QDBusArgument>(reply.front());
    if (argument.currentSignature() != QLatin1String("a(ssssssb)"))
        return;
    // Keyed by unique name, so a duplicate keeps its last entry. The sorted order lets std::equal
    // compare this map element by element with the old one.
    std::map<std::string, InputMethod> methods;
    std::size_t count = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        // count includes skipped and empty entries, so no more than kMaxInstalledInputMethods
        // entries are read at all.
        if (++count > kMaxInstalledInputMethods) {
            health_.wentPast("more than " + std::to_string(kMaxInstalledInputMethods) + " input methods");
            break;
        }
        QString uniqueName, name, nativeName, icon, label, language;
        bool isConfigurable = false;
        argument.beginStructure();
        argument >> uniqueName >> name >> nativeName >> icon >> label >> language >> isConfigurable;
        argument.endStructure();
        // Only the three kept fields are bounded; the native name, icon and label are read only to
        // step past them.
        if (!dbus::isWithinBounds(uniqueName) || !dbus::isWithinBounds(name) ||
            !dbus::isWithinBounds(language)) {
            health_.wentPast("an input method's name, label or language longer than " +
                             std::to_string(dbus::kMaxTextLength) + " characters");
            continue;
        }
        if (!uniqueName.isEmpty())
            methods[uniqueName.toStdString()] = {name.toStdString(), language.toStdString()};
    }
    argument.endArray();
    const bool changed =
        methods.size() != inputMethods_.size() ||
        !std::equal(methods.begin(), methods.end(), inputMethods_.begin(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.second.name == b.second.name &&
                   a.second.language == b.second.language;
        });
    inputMethods_ = std::move(methods);
    // The observer is told only when something already shown may depend on the table: a known
    // current method or group.
    if (changed && (current_ || group_))
        tellSwitch(); // names and languages shown may be others now
}

const Fcitx5InputSources::InputMethod* Fcitx5InputSources::describe(const std::string& uniqueName) {
    const auto it = inputMethods_.find(uniqueName);
    if (it != inputMethods_.end())
        return &it->second;
    // Installed since the list was read: asked again once for each name missing.
    if (missing_.insert(uniqueName).second && missing_.size() <= kMaxInstalledInputMethods) {
        inputMethodsRead_.request();
        pump();
    }
    return nullptr;
}

KeyboardGroup Fcitx5InputSources::sourceOf(const std::string& uniqueName) {
    // Starts with group -1, a prefixed identifier and the raw name as display name: "pinyin" gives
    // kIdentifierPrefix + "pinyin". An empty name gives "unknown", "Unknown" and language
    // "unknown".
    KeyboardGroup source{-1,
                         kIdentifierPrefix + (uniqueName.empty() ? std::string("unknown") : uniqueName),
                         uniqueName.empty() ? std::string("Unknown") : uniqueName,
                         {"unknown"}};
    if (uniqueName.empty())
        return source;
    const InputMethod* method = describe(uniqueName);
    const auto layout = keyboardLayoutOf(uniqueName);
    // The language comes from the table's entry, the unique name and, for keyboard- names, the
    // layout and variant. A name not yet in the table passes an empty language.
    source.languages = {inputMethodLanguage(method ? method->language : std::string(), uniqueName,
                                            layout ? layout->first : std::string(),
                                            layout ? layout->second : std::string(), registry_, codes_)};
    if (method && !method->name.empty())
        source.localizedName = method->name;
    return source;
}

InputSourceRef Fcitx5InputSources::copyCurrentKeyboardInputSource() {
    if (!isAvailable())
        return nullptr;
    // Fcitx5 tells of no switch: each poll asks, and the answer comes to a later one.
    currentRead_.request();
    pump();
    // The answer is the cached one, possibly from an earlier poll, and is null until the first
    // reply arrives.
    if (!current_)
        return nullptr;
    return std::make_shared<X11InputSource>(sourceOf(*current_), true);
}

std::optional<std::vector<InputSourceRef>>
Fcitx5InputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    if (!isAvailable())
        return std::nullopt;
    groupRead_.request();
    pump();
    // Until the first group reply, the list is nothing rather than empty.
    if (!group_)
        return std::nullopt;
    const std::vector<std::string> names = *group_;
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
    // Only identifiers built here are accepted: the prefix plus at least one character.
    // kIdentifierPrefix + "pinyin" selects "pinyin", while a bare prefix or a foreign identifier
    // gives kStatusUnknownSource.
    if (!text || text->rfind(kIdentifierPrefix, 0) != 0 || text->size() == std::strlen(kIdentifierPrefix))
        return kStatusUnknownSource;
    const QString name = QString::fromStdString(text->substr(std::strlen(kIdentifierPrefix)));
    // The reply is ignored, so 0 means only that the call was sent; the next read of the current
    // method shows whether the switch took.
    if (!isAvailable() || !ask("SetCurrentIM", {name}, [](const QList<QVariant>*) {}))
        return kStatusCallFailed;
    // Requested so that the pump() run when SetCurrentIM's answer arrives reads the new current
    // method.
    currentRead_.request();
    return 0;
}

} // namespace vd
