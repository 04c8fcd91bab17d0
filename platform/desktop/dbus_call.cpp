#include "platform/desktop/dbus_call.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace vd::dbus {

std::optional<QList<QVariant>> call(QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QList<QVariant>& arguments, int timeoutMs) {
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments();
}

std::optional<std::string> stringOf(const QVariant& value) {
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
