#pragma once
// Whether a well-known name on a bus has an owner: asked once when the watch is made, then kept
// from the bus's name owner changes, so asking costs nothing. Where a daemon comes and goes
// (restarted, replaced) the watch follows it.

#include <QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace vd {

class DBusNameWatch {
  public:
    // `onChange` runs on the thread the watch lives on after each change of owner (a new
    // owner, or none), with hasOwner() already telling the new state. On a bus that is not
    // connected the name never has an owner.
    DBusNameWatch(QDBusConnection bus, const QString& name, std::function<void()> onChange);
    ~DBusNameWatch();
    DBusNameWatch(const DBusNameWatch&) = delete;
    DBusNameWatch& operator=(const DBusNameWatch&) = delete;

    bool hasOwner() const { return hasOwner_; }

  private:
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    bool hasOwner_ = false;
};

} // namespace vd
