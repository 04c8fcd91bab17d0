#pragma once
// Receives a D-Bus signal through Qt's D-Bus module (which delivers signals to a slot, found by
// name) and calls a function on the thread the relay lives on. The signal's arguments are not
// passed on: receivers read what they need afresh.

#include <QObject>
#include <QString>
#include <QtDBus/QDBusConnection>

#include <functional>

namespace vd {

class DBusSignalRelay final : public QObject {
    Q_OBJECT

  public:
    // Connects `onSignal` to the signal `name` of `interface` at `path` on `bus`, from the owner
    // of the well-known name `sender` when one is given (the bus then drops the same signal from
    // anyone else), else from any sender; isConnected() tells whether the bus took the match.
    //
    // `onSignal` runs once for each signal that arrives, so it must be cheap (set a flag, start
    // at most one read: see coalesced_read.h): any peer may send signals by the thousand.
    DBusSignalRelay(QDBusConnection bus, const QString& path, const QString& interface, const QString& name,
                    std::function<void()> onSignal, const QString& sender = QString());
    ~DBusSignalRelay() override;
    DBusSignalRelay(const DBusSignalRelay&) = delete;
    DBusSignalRelay& operator=(const DBusSignalRelay&) = delete;

    bool isConnected() const { return isConnected_; }

  public slots:
    void relay();

  private:
    QDBusConnection bus_;
    QString sender_;
    QString path_;
    QString interface_;
    QString name_;
    std::function<void()> onSignal_;
    bool isConnected_ = false;
};

} // namespace vd
