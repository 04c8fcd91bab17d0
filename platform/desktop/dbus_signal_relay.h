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
    // Connects `onSignal` to the signal `name` of `interface` at `path` from any sender on `bus`;
    // isConnected() tells whether the bus took the match.
    DBusSignalRelay(QDBusConnection bus, const QString& path, const QString& interface, const QString& name,
                    std::function<void()> onSignal);
    ~DBusSignalRelay() override;
    DBusSignalRelay(const DBusSignalRelay&) = delete;
    DBusSignalRelay& operator=(const DBusSignalRelay&) = delete;

    bool isConnected() const { return isConnected_; }

  public slots:
    void relay();

  private:
    QDBusConnection bus_;
    QString path_;
    QString interface_;
    QString name_;
    std::function<void()> onSignal_;
    bool isConnected_ = false;
};

} // namespace vd
