/*
 * Wraps a std::function in a Qt slot so that a D-Bus signal can reach it. The constructor
 * registers the match against the slot `relay`, which calls the stored function. The destructor
 * removes the same match, using the same stored fields.
 */
#include "platform/desktop/dbus_signal_relay.h"

#include <utility>

namespace vd {

DBusSignalRelay::DBusSignalRelay(QDBusConnection bus, const QString& path, const QString& interface,
                                 const QString& name, std::function<void()> onSignal, const QString& sender)
    : bus_(std::move(bus)), sender_(sender), path_(path), interface_(interface), name_(name),
      onSignal_(std::move(onSignal)) {
    isConnected_ = bus_.connect(sender_, path_, interface_, name_, this, SLOT(relay()));
}

DBusSignalRelay::~DBusSignalRelay() {
    // Skipped when the match was never taken or the connection is gone, since no match is then
    // left to remove.
    if (isConnected_ && bus_.isConnected())
        bus_.disconnect(sender_, path_, interface_, name_, this, SLOT(relay()));
}

void DBusSignalRelay::relay() {
    if (onSignal_)
        onSignal_();
}

} // namespace vd
