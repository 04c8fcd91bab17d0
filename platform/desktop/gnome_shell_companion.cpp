/*
 * Talks to a GNOME Shell extension on the session bus: reads its input sources and current source,
 * follows its signals of sprites and source changes, and tells each event to registered listeners.
 * The companion counts as present only after a GetInputSources call answers; probe() sends that
 * call only while the shell's name has an owner and this program owns its own bus name, and a
 * timer sends it again while it goes unanswered. generation_ rises with each change of the shell's
 * owner, so answers to calls sent before it are dropped. Replies and signals of another shape or
 * beyond the companion's bounds are ignored, each kind of problem noted once.
 */
#include "platform/desktop/gnome_shell_companion.h"

#include "platform/desktop/program_bus_name.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusServiceWatcher>

#include <algorithm>
#include <utility>

namespace vd {

namespace {

QString text(const char* value) {
    return QString::fromLatin1(value);
}

// Every call goes to the shell's name at the companion's object and interface; with autostart off
// the bus starts nothing for it, so a call with no owner fails.
QDBusMessage methodCall(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        text(companion::kShellBusName), text(companion::kObjectPath), text(companion::kInterface), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

} // namespace

std::optional<ShellInputSourceList> readInputSourceList(const QDBusMessage& reply) {
    // The exact type and signature are checked first so the demarshalling below meets the shape it
    // expects.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("a(sss)s"))
        return std::nullopt;
    const QList<QVariant> arguments = reply.arguments();
    if (arguments.size() != 2 || !arguments[0].canConvert<QDBusArgument>())
        return std::nullopt;
    ShellInputSourceList list;
    const QDBusArgument array = arguments[0].value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString id;
        QString name;
        QString label;
        array.beginStructure();
        array >> id >> name >> label;
        array.endStructure();
        // Checked before the push: the entry that would be one past kMaxSources rejects the whole
        // list instead of cutting it short.
        if (list.sources.size() >= companion::kMaxSources)
            return std::nullopt;
        companion::ShellInputSource source{id.toStdString(), name.toStdString(), label.toStdString()};
        if (!companion::isBoundedText(source.id, companion::kMaxSourceIdBytes) ||
            source.name.size() > companion::kMaxSourceTextBytes ||
            source.shortLabel.size() > companion::kMaxSourceTextBytes)
            return std::nullopt;
        list.sources.push_back(std::move(source));
    }
    array.endArray();
    // The current id is checked for its length only.
    list.currentId = arguments[1].toString().toStdString();
    if (list.currentId.size() > companion::kMaxSourceIdBytes)
        return std::nullopt;
    return list;
}

std::optional<companion::Sprite> readSpriteSeen(const QDBusMessage& message) {
    // Only the signature is checked here; the values themselves are judged by spriteProblem in
    // onSpriteSeen.
    if (message.signature() != QStringLiteral("suuiiday"))
        return std::nullopt;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 7)
        return std::nullopt;
    companion::Sprite sprite;
    sprite.key = arguments[0].toString().toStdString();
    sprite.picture.width = arguments[1].toUInt();
    sprite.picture.height = arguments[2].toUInt();
    sprite.picture.hotX = arguments[3].toInt();
    sprite.picture.hotY = arguments[4].toInt();
    sprite.scale = arguments[5].toDouble();
    const QByteArray pixels = arguments[6].toByteArray();
    sprite.picture.pixels.assign(pixels.begin(), pixels.end());
    return sprite;
}

GnomeShellCompanion::GnomeShellCompanion(QDBusConnection bus, Notice notice)
    : bus_(std::move(bus)), notice_(std::move(notice)) {
    // Without a bus no name is held, no signal is followed and the companion never becomes
    // present.
    if (!bus_.isConnected())
        return;
    // Owning the program's name starts a probe; losing it makes the companion absent. Listeners
    // hear of the change either way.
    programName_ = std::make_unique<ProgramBusName>(bus_, text(companion::kProgramBusName), notice_, [this] {
        if (ownsProgramName())
            probe();
        else
            setPresent(false);
        tell(&Listener::programNameChanged);
    });
    const QString shell = text(companion::kShellBusName);
    const QString path = text(companion::kObjectPath);
    const QString interface = text(companion::kInterface);
    // Signals from the shell's owner only (Qt matches the sender against the name's owner).
    bus_.connect(shell, path, interface, QStringLiteral("SpriteSeen"), this,
                 SLOT(onSpriteSeen(QDBusMessage)));
    bus_.connect(shell, path, interface, QStringLiteral("InputSourceChanged"), this,
                 SLOT(onInputSourceChanged(QDBusMessage)));
    bus_.connect(shell, path, interface, QStringLiteral("InputSourcesChanged"), this,
                 SLOT(onInputSourcesChanged(QDBusMessage)));
    // An empty new owner means the shell left the bus.
    shellWatcher_ =
        std::make_unique<QDBusServiceWatcher>(shell, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    connect(shellWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { followShell(!owner.isEmpty()); });
    // The timer repeats until setPresent stops it, and probe() does nothing while one probe is
    // still under way, so retries never pile up.
    probeTimer_.setInterval(kProbeIntervalMs);
    connect(&probeTimer_, &QTimer::timeout, this, [this] { probe(); });
    // Whether the shell is there, asked without waiting.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask.setArguments({shell});
    // The watcher is parented to this object and freed after its answer. A true answer raises
    // hasShell_ only when the owner watch has not already done so, so a known owner's generation
    // is not bumped again; false or failed answers change nothing.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
            reply.arguments()[0].toBool() && !hasShell_)
            followShell(true);
    });
}

GnomeShellCompanion::~GnomeShellCompanion() = default;

// No duplicate check: a listener added twice is told twice. Listeners are not owned and are called
// through these raw pointers.
void GnomeShellCompanion::addListener(Listener* listener) {
    listeners_.push_back(listener);
}

void GnomeShellCompanion::removeListener(Listener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool GnomeShellCompanion::ownsProgramName() const {
    return programName_ && programName_->isOwned();
}

template <typename Method> void GnomeShellCompanion::tell(Method method) {
    // A listener may remove itself while being told.
    const auto listeners = listeners_;
    for (Listener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            (listener->*method)();
}

void GnomeShellCompanion::followShell(bool hasOwner) {
    // Answers to calls sent before this point no longer match and are dropped. Presence is dropped
    // even for a new owner, whose extension has to answer a probe of its own.
    ++generation_;
    hasShell_ = hasOwner;
    setPresent(false);
    if (hasOwner)
        probe();
}

void GnomeShellCompanion::probe() {
    // Already present or already probing means nothing to do, so at most one probe call is under
    // way.
    if (!hasShell_ || !ownsProgramName() || isPresent_ || isProbing_)
        return;
    readSources(true);
}

void GnomeShellCompanion::readSources(bool isProbe) {
    if (isProbe)
        isProbing_ = true;
    const std::uint64_t generation = generation_;
    auto* pending = new QDBusPendingCallWatcher(
        bus_.asyncCall(methodCall(QStringLiteral("GetInputSources"), {}), kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, isProbe, generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // Cleared before the generation check, so an answer that arrives after a change of
                // owner still lets the next probe start.
                if (isProbe)
                    isProbing_ = false;
                if (generation != generation_)
                    return;
                const QDBusMessage reply = call->reply();
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    // A failed probe, or any failure while absent, keeps the companion absent and
                    // restarts the retry timer; a failed refresh while present changes nothing.
                    if (isProbe || !isPresent_) {
                        setPresent(false);
                        probeTimer_.start();
                    }
                    return;
                }
                const auto list = readInputSourceList(reply);
                if (!list) {
                    reject("GetInputSources reply", "of another shape or beyond the bounds");
                    return;
                }
                // The change is judged before the fields are overwritten. The first good answer
                // tells companionAppeared rather than inputSourcesChanged.
                const bool changed = list->sources != sources_ || list->currentId != currentSourceId_;
                sources_ = list->sources;
                currentSourceId_ = list->currentId;
                if (!isPresent_)
                    setPresent(true);
                else if (changed)
                    tell(&Listener::inputSourcesChanged);
            });
}

void GnomeShellCompanion::setPresent(bool isPresent) {
    // The timer is set before the early return, so it runs exactly while absent with the shell
    // there and the program's name owned, even when presence itself does not change.
    if (isPresent)
        probeTimer_.stop();
    else if (hasShell_ && ownsProgramName())
        probeTimer_.start();
    else
        probeTimer_.stop();
    if (isPresent == isPresent_)
        return;
    isPresent_ = isPresent;
    if (isPresent) {
        tell(&Listener::companionAppeared);
    } else {
        // The list and the current id are cleared before listeners hear companionGone, so they
        // find nothing stale then.
        sources_.clear();
        currentSourceId_.clear();
        tell(&Listener::companionGone);
    }
}

void GnomeShellCompanion::reject(const std::string& what, const std::string& problem) {
    // Each distinct pair of what and problem is said once, as "SpriteSeen signal" with "arguments
    // of another shape"; after 64 distinct ones nothing more is said.
    if (saidOnce_.size() < 64 && saidOnce_.insert(what + problem).second && notice_)
        notice_("GNOME Shell companion: ignored a " + what + " with " + problem);
}

void GnomeShellCompanion::call(const QString& method, const QList<QVariant>& arguments, Done done) {
    // While absent nothing is sent and `done` is never called.
    if (!isPresent_)
        return;
    const std::uint64_t generation = generation_;
    auto* pending =
        new QDBusPendingCallWatcher(bus_.asyncCall(methodCall(method, arguments), kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation, done = std::move(done)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                // An answer from before a change of owner is dropped and `done` is not called.
                if (generation != generation_)
                    return;
                // The extension went away (disabled): the object or its interface is no longer there.
                const QString error = reply.errorName();
                if (reply.type() == QDBusMessage::ErrorMessage &&
                    (error == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ||
                     error == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") ||
                     error == QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface")))
                    setPresent(false);
                if (done)
                    done(reply);
            });
}

bool GnomeShellCompanion::callAndWait(const QString& method, const QList<QVariant>& arguments,
                                      int timeoutMs) {
    if (!isPresent_)
        return false;
    // Blocks the caller for up to timeoutMs; an error changes neither presence nor anything else
    // here.
    const QDBusMessage reply = bus_.call(methodCall(method, arguments), QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void GnomeShellCompanion::onSpriteSeen(const QDBusMessage& message) {
    if (!isPresent_)
        return;
    auto sprite = readSpriteSeen(message);
    if (!sprite) {
        reject("SpriteSeen signal", "arguments of another shape");
        return;
    }
    // A sprite with the right shape can still be refused for its values.
    if (const auto problem = companion::spriteProblem(*sprite)) {
        reject("SpriteSeen signal", *problem);
        return;
    }
    const auto listeners = listeners_;
    for (Listener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->spriteSeen(*sprite);
}

void GnomeShellCompanion::onInputSourceChanged(const QDBusMessage& message) {
    if (!isPresent_)
        return;
    const QList<QVariant> arguments = message.arguments();
    if (message.signature() != QStringLiteral("s") || arguments.size() != 1) {
        reject("InputSourceChanged signal", "arguments of another shape");
        return;
    }
    const std::string id = arguments[0].toString().toStdString();
    if (!companion::isBoundedText(id, companion::kMaxSourceIdBytes)) {
        reject("InputSourceChanged signal", "a source id beyond the bounds");
        return;
    }
    // A repeat of the current id tells nobody; a new id is taken without checking that it is in
    // the list.
    if (id == currentSourceId_)
        return;
    currentSourceId_ = id;
    tell(&Listener::inputSourceChanged);
}

void GnomeShellCompanion::onInputSourcesChanged(const QDBusMessage&) {
    // The signal's arguments are unused: the whole list is fetched again, and listeners are told
    // only if it differs.
    if (isPresent_)
        readSources(false);
}

} // namespace vd
