/*
 * Serves the badge to a KWin script over the session bus and keeps that script loaded. The
 * constructor registers a virtual object, watches KWin's bus name and asks for its present owner.
 * followKwin and programNameChanged restart the script when KWin has an owner and the program owns
 * its name. The script long-polls WatchBadge with the key it shows: a differing key is answered at
 * once, an equal one is held until setBadge changes the badge or kHoldMs passes. A grace timer
 * reports, once, a script that does not call after a restart.
 */
#include "platform/desktop/kwin_script_companion.h"

#include "platform/desktop/badge_trace.h"

#include <QFile>
#include <QStringList>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusServiceWatcher>

#include <algorithm>
#include <utility>

namespace vd {

namespace {

const QString kErrorPrefix = QStringLiteral("com.vavedozavedavi.VavedozaveDavi.Error.");

QString text(const char* value) {
    return QString::fromLatin1(value);
}

// The reply carries key, picture, left, top, width and height, in the order of the introspected
// signature s s i i i i.
QDBusMessage badgeReply(const QDBusMessage& call, const kwin_script::Badge& badge) {
    return call.createReply({QString::fromStdString(badge.key), QString::fromStdString(badge.pictureUrl),
                             badge.left, badge.top, badge.width, badge.height});
}

} // namespace

// The session type must be exactly "wayland". The desktop text is a colon-separated list matched
// case-insensitively, so "X-Foo:kde" counts.
bool isKdeWaylandSession(const std::string* sessionType, const std::string* currentDesktop) {
    if (!sessionType || *sessionType != "wayland" || !currentDesktop)
        return false;
    const QStringList desktops = QString::fromStdString(*currentDesktop).split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

// Searches the user data folder first (the given data home, else home plus "/.local/share"), then
// each system folder. The system folders default to "/usr/local/share:/usr/share" when unset or
// empty, following the XDG base-directory rule.
bool isKwinScriptInstalled(const std::string* dataHome, const std::string* home,
                           const std::string* dataDirs) {
    QStringList folders;
    if (dataHome && !dataHome->empty())
        folders << QString::fromStdString(*dataHome);
    else if (home && !home->empty())
        folders << QString::fromStdString(*home) + QStringLiteral("/.local/share");
    const QString system = dataDirs && !dataDirs->empty() ? QString::fromStdString(*dataDirs)
                                                          : QStringLiteral("/usr/local/share:/usr/share");
    folders << system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
        return QFile::exists(folder + QStringLiteral("/kwin/scripts/") + text(kwin_script::kScriptId) +
                             QStringLiteral("/metadata.json"));
    });
}

// Looks two levels up from the executable, so "/opt/x/bin/prog" leads to a script under
// "/opt/x/share". Otherwise it returns a relative path. The error_code overload keeps a failed
// stat from throwing.
std::string kwinScriptInstaller(const std::filesystem::path& executable) {
    const auto installed = executable.parent_path().parent_path() / "share" / "vavedozavedavi" /
                           "kwin-script" / "install-for-user.sh";
    std::error_code error;
    if (std::filesystem::is_regular_file(installed, error))
        return installed.lexically_normal().string();
    return "desktop/kwin-script/install-for-user.sh";
}

KwinScriptCompanion::KwinScriptCompanion(QDBusConnection bus, Notice notice, std::function<void()> onMissing)
    : bus_(std::move(bus)), notice_(std::move(notice)), onMissing_(std::move(onMissing)) {
    // Fires once per start. Whether a WatchBadge call has arrived is checked only then, and
    // hasSaidMissing_ keeps onMissing from repeating until a call resets it.
    missingTimer_.setSingleShot(true);
    missingTimer_.setInterval(kMissingGraceMs);
    connect(&missingTimer_, &QTimer::timeout, this, [this] {
        if (hasCalled_ || hasSaidMissing_)
            return;
        hasSaidMissing_ = true;
        if (onMissing_)
            onMissing_();
    });
    // Without a connection nothing is registered or watched, and only the grace timer is set up.
    if (!bus_.isConnected())
        return;
    // SingleNode serves only this exact path. A failure is only reported; handleMessage then
    // receives no calls.
    isRegistered_ =
        bus_.registerVirtualObject(text(kwin_script::kObjectPath), this, QDBusConnection::SingleNode);
    if (!isRegistered_ && notice_)
        notice_("KWin script: cannot serve the badge on the session bus (" +
                std::string(kwin_script::kObjectPath) + " is taken)");
    const QString kwin = text(kwin_script::kKwinBusName);
    kwinWatcher_ =
        std::make_unique<QDBusServiceWatcher>(kwin, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    connect(kwinWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { followKwin(owner); });
    // The watcher reports only later changes, so GetNameOwner fetches an owner already present.
    // Its answer is dropped if the watcher has already set an owner, and an error reply leaves
    // kwinOwner_ empty.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask.setArguments({kwin});
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
            kwinOwner_.isEmpty())
            followKwin(reply.arguments()[0].toString());
    });
}

KwinScriptCompanion::~KwinScriptCompanion() {
    // The badge goes with the program: held calls hear "no badge" (the bus fails them anyway
    // once the connection closes).
    badge_ = {};
    answerHeld();
    if (isRegistered_)
        bus_.unregisterObject(text(kwin_script::kObjectPath));
}

// owner is KWin's unique connection name; an empty one means KWin left the bus.
void KwinScriptCompanion::followKwin(const QString& owner) {
    if (owner == kwinOwner_)
        return;
    kwinOwner_ = owner;
    // Calls held for an earlier KWin are of no use.
    for (const Held& held : held_)
        bus_.send(held.call.createErrorReply(kErrorPrefix + QStringLiteral("Gone"),
                                             QStringLiteral("KWin restarted")));
    held_.clear();
    // Cleared so the next WatchBadge from the new KWin announces attachment again.
    hasCalled_ = false;
    // A KWin that (re)starts loads its enabled scripts itself: the script calls when it runs.
    if (!owner.isEmpty() && ownsName_)
        restartScript();
}

// Losing the name only records it; the script is restarted only when the name is newly owned while
// KWin has an owner.
void KwinScriptCompanion::programNameChanged(bool owned) {
    if (owned == ownsName_)
        return;
    ownsName_ = owned;
    if (owned && !kwinOwner_.isEmpty())
        restartScript();
}

void KwinScriptCompanion::call(const QString& method, const QList<QVariant>& arguments,
                               std::function<void(const QDBusMessage&)> done) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(text(kwin_script::kKwinBusName), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    message.setArguments(arguments);
    // The call does not start KWin through bus activation; with KWin absent it fails instead.
    message.setAutoStartService(false);
    // The watcher is parented to this object, so the callback is dropped if the companion is
    // destroyed first. done may be empty.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                if (done)
                    done(watcher->reply());
            });
}

void KwinScriptCompanion::restartScript() {
    // Restarting the grace timer here counts the grace period from each restart. start is sent
    // only after unloadScript replies, whatever that reply is, so the two never reorder.
    hasCalled_ = false;
    missingTimer_.start();
    // A script that found no program went quiet; loaded again, it starts by calling.
    call(QStringLiteral("unloadScript"), {text(kwin_script::kScriptId)}, [this](const QDBusMessage&) {
        call(QStringLiteral("start"), {}, [this](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage && notice_)
                notice_("KWin script: KWin did not load its scripts: " + reply.errorMessage().toStdString());
        });
    });
}

QString KwinScriptCompanion::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"%1\"><method name=\"WatchBadge\">"
                          "<arg name=\"shownKey\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"key\" type=\"s\" direction=\"out\"/>"
                          "<arg name=\"picture\" type=\"s\" direction=\"out\"/>"
                          "<arg name=\"left\" type=\"i\" direction=\"out\"/>"
                          "<arg name=\"top\" type=\"i\" direction=\"out\"/>"
                          "<arg name=\"width\" type=\"i\" direction=\"out\"/>"
                          "<arg name=\"height\" type=\"i\" direction=\"out\"/>"
                          "</method></interface>")
        .arg(text(kwin_script::kInterface));
}

// Returns false for calls that are not WatchBadge on this path, and true once it has sent any
// reply.
bool KwinScriptCompanion::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != text(kwin_script::kObjectPath))
        return false;
    const bool ours = message.interface().isEmpty() || message.interface() == text(kwin_script::kInterface);
    if (!ours || message.member() != QStringLiteral("WatchBadge"))
        return false;
    // Compares the sender's unique name with KWin's owner, so before the owner is known every call
    // is refused.
    if (kwinOwner_.isEmpty() || message.service() != kwinOwner_) {
        connection.send(message.createErrorReply(kErrorPrefix + QStringLiteral("AccessDenied"),
                                                 QStringLiteral("Only KWin may watch the badge")));
        return true;
    }
    // The call must carry exactly one string of at most 64 characters.
    if (message.signature() != QStringLiteral("s") || message.arguments().value(0).toString().size() > 64) {
        connection.send(message.createErrorReply(kErrorPrefix + QStringLiteral("InvalidArgs"),
                                                 QStringLiteral("WatchBadge takes the key shown (s)")));
        return true;
    }
    if (!hasCalled_) {
        hasCalled_ = true;
        hasSaidMissing_ = false;
        missingTimer_.stop();
        if (notice_)
            notice_("KWin script attached: KWin draws the badge beside the pointer");
    }
    // A key that differs from the current badge means the script is behind, so it is answered
    // immediately.
    if (message.arguments()[0].toString().toStdString() != badge_.key) {
        badgeTrace("badge-answered-at-call");
        answer(message);
        return true;
    }
    // Unchanged: held until the badge changes, or answered unchanged before the caller's timeout.
    if (held_.size() >= kMaxHeld) {
        answer(held_.front().call);
        held_.pop_front();
    }
    // Ids, not deque positions, identify held calls for their timers, since positions shift. A
    // timer whose call was already answered finds nothing and does nothing.
    const std::uint64_t id = ++nextHeldId_;
    held_.push_back({message, id});
    QTimer::singleShot(kHoldMs, this, [this, id] {
        const auto it =
            std::find_if(held_.begin(), held_.end(), [id](const Held& held) { return held.id == id; });
        if (it == held_.end())
            return;
        answer(it->call);
        held_.erase(it);
    });
    return true;
}

void KwinScriptCompanion::answer(const QDBusMessage& call) {
    bus_.send(badgeReply(call, badge_));
}

void KwinScriptCompanion::answerHeld() {
    for (const Held& held : held_)
        answer(held.call);
    held_.clear();
}

// An equal badge is a no-op, so held calls stay held; any change answers every held call with the
// new badge.
void KwinScriptCompanion::setBadge(kwin_script::Badge badge) {
    if (badge == badge_)
        return;
    badge_ = std::move(badge);
    badgeTrace(held_.empty() ? "badge-set-unwatched" : "badge-answered");
    answerHeld();
}

} // namespace vd
