#pragma once
// One blocking D-Bus method call with a bounded wait, and the checked reading of its reply:
// a reply of another shape than expected reads as nothing, never as a default value.

#include <QList>
#include <QString>
#include <QVariant>
#include <QtDBus/QDBusConnection>

#include <optional>
#include <string>

namespace vd::dbus {

// The reply's arguments; nothing when the call failed (an error reply, no reply in time, no
// connection, or no one owning `service`). A call never starts the service: the program asks
// the services the user runs, and a framework the user stopped stays stopped.
std::optional<QList<QVariant>> call(QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QList<QVariant>& arguments, int timeoutMs);

// The argument as text, when it is a D-Bus string.
std::optional<std::string> stringOf(const QVariant& value);
// A variant's content with every level of D-Bus variant taken off.
QVariant unwrapped(QVariant value);

} // namespace vd::dbus
