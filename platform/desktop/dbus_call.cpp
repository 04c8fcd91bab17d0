/*
 * Sends D-Bus method calls that never start their target service, and turns the replies into
 * checked values. `call` waits on the calling thread and yields the reply's arguments or nothing.
 * `callAsync` hands a Reply to a function run from the event loop of a context object. `stringOf`
 * and `unwrapped` read single arguments out of such replies.
 */
#include "platform/desktop/dbus_call.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <utility>

namespace vd::dbus {

std::optional<QList<QVariant>> call(QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QList<QVariant>& arguments, int timeoutMs) {
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // An unowned name then yields an error reply instead of a launched service, and that error
    // reads as nothing below.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // A timeout also comes back from the blocking call as an error message, so only a real method
    // return gives arguments.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments();
}

bool callAsync(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
               const QString& method, const QList<QVariant>& arguments, int timeoutMs, QObject* context,
               std::function<void(const Reply&)> onReply) {
    if (!bus.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    // The watcher belongs to `context`: destroying it cancels the call back.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeoutMs), context);
    // With `context` as receiver, the lambda runs on that object's thread and is disconnected when
    // it goes. onReply is moved in, so the lambda holds the only copy.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onReply = std::move(onReply)](QDBusPendingCallWatcher*) {
                         // Freeing is deferred to the event loop, so reading watcher->reply() and
                         // watcher->error() below is still valid.
                         watcher->deleteLater();
                         Reply reply;
                         const QDBusMessage answer = watcher->reply();
                         if (answer.type() == QDBusMessage::ReplyMessage) {
                             reply.arguments = answer.arguments();
                         } else {
                             // Any other error, such as an unknown service or method, leaves
                             // arguments empty and isTimeout false: the service answered, but not
                             // with a reply.
                             const QDBusError::ErrorType error = watcher->error().type();
                             reply.isTimeout = error == QDBusError::NoReply || error == QDBusError::Timeout ||
                                               error == QDBusError::TimedOut;
                         }
                         if (onReply)
                             onReply(reply);
                     });
    return true;
}

std::optional<std::string> stringOf(const QVariant& value) {
    // An exact type check: a number that Qt could convert to text still gives nothing, so a reply
    // of the wrong shape never reads as a string.
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString().toStdString();
}

QVariant unwrapped(QVariant value) {
    // A variant holding itself cannot be sent, so this ends; the bound is only a guard.
    for (int depth = 0; depth < 64 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace vd::dbus
