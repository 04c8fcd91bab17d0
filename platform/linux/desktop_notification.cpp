/*
 * Sends one Notify call to the freedesktop notification service on the session bus and waits up to
 * kReplyTimeoutMs for the reply.
 */
#include "platform/linux/desktop_notification.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace vd {

namespace {

constexpr int kReplyTimeoutMs = 1000;

} // namespace

bool showDesktopNotification(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify's arguments in order: application name, 0 to replace no earlier notification, icon,
    // summary, body, no actions, no hints, and -1 for the server's default expiry.
    call << QStringLiteral("VavedozaveDavi") << 0u << QStringLiteral("com.vavedozavedavi.VavedozaveDavi")
         << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList() << QVariantMap()
         << -1;
    return bus.call(call, QDBus::Block, kReplyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace vd
