/*
 * Asks the bus once for the well-known name with RequestName and flags 0, then tracks ownership by
 * comparing each owner change with this connection's unique name. follow turns both the request's
 * reply and the watcher's signals into one boolean, and onChange runs only when that boolean
 * flips.
 */
#include "platform/desktop/program_bus_name.h"

#include <QObject>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>

#include <utility>

namespace vd {

namespace {

constexpr int kRequestTimeoutMs = 5000;
// RequestName's answers (the D-Bus specification).
constexpr uint kPrimaryOwner = 1;
constexpr uint kInQueue = 2;
constexpr uint kAlreadyOwner = 4;

} // namespace

ProgramBusName::ProgramBusName(QDBusConnection bus, const QString& name, Notice notice,
                               std::function<void()> onChange)
    : bus_(std::move(bus)), name_(name), notice_(std::move(notice)), onChange_(std::move(onChange)),
      context_(std::make_unique<QObject>()) {
    // Without a connection nothing is watched or asked, so isOwned stays false and onChange never
    // runs.
    if (!bus_.isConnected())
        return;
    // The watcher is set up before the request, so the owner change the request causes is seen.
    // When both it and the reply report ownership, follow's equality check makes the second a
    // no-op.
    watcher_ = std::make_unique<QDBusServiceWatcher>(name_, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, context_.get(),
                     [this](const QString&, const QString&, const QString& newOwner) { follow(newOwner); });
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request.setArguments({name_, 0u});
    // The pending call and its lambda hang off context_, so a reply arriving after this object is
    // gone reaches nothing.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(request, kRequestTimeoutMs), context_.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context_.get(),
                     [this](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<uint> reply = *call;
                         if (reply.isError()) {
                             if (notice_)
                                 notice_("Cannot own " + name_.toStdString() +
                                         " on the session bus: " + reply.error().message().toStdString());
                             return;
                         }
                         const uint answer = reply.value();
                         // Owning the name is acted on from the reply at once, without waiting for
                         // the watcher's signal.
                         if (answer == kPrimaryOwner || answer == kAlreadyOwner)
                             follow(bus_.baseService());
                         else if (answer == kInQueue && !hasSaidTaken_) {
                             hasSaidTaken_ = true;
                             if (notice_)
                                 notice_("Another program owns " + name_.toStdString() +
                                         " on the session bus; the GNOME Shell companion answers it, not "
                                         "this program, until it goes");
                         }
                     });
}

ProgramBusName::~ProgramBusName() = default;

void ProgramBusName::follow(const QString& owner) {
    // An empty owner, meaning the name is released, counts as not owned.
    const bool isOwned = !owner.isEmpty() && owner == bus_.baseService();
    if (isOwned == isOwned_)
        return;
    isOwned_ = isOwned;
    if (onChange_)
        onChange_();
}

} // namespace vd
