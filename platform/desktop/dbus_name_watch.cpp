/*
 * Keeps hasOwner_ current for one bus name. A QDBusServiceWatcher sets it on each owner change and
 * then runs the caller's function, and one query to the bus daemon seeds it when the watch is
 * made. On a bus that is not connected no watcher is made, and hasOwner_ stays false.
 */
#include "platform/desktop/dbus_name_watch.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusServiceWatcher>

#include <utility>

namespace vd {

DBusNameWatch::DBusNameWatch(QDBusConnection bus, const QString& name, std::function<void()> onChange) {
    if (!bus.isConnected())
        return;
    // Watching before asking: an owner that comes between the two is still seen.
    watcher_ = std::make_unique<QDBusServiceWatcher>(name, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(
        watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
        [this, onChange = std::move(onChange)](const QString&, const QString&, const QString& newOwner) {
            hasOwner_ = !newOwner.isEmpty();
            if (onChange)
                onChange();
        });
    if (QDBusConnectionInterface* daemon = bus.interface())
        hasOwner_ = daemon->isServiceRegistered(name).value();
}

DBusNameWatch::~DBusNameWatch() = default;

} // namespace vd
