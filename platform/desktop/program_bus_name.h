#pragma once
// The program's own well-known name on the session bus, owned while it runs: the GNOME Shell
// companion answers only this name's owner. Asked for once (queued behind another owner, which is
// said in the log); owning it is followed from the bus's owner changes. The bus lets the name go
// when the process ends in any way.

#include <QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <string>

class QDBusServiceWatcher;

namespace vd {

class ProgramBusName {
  public:
    using Notice = std::function<void(const std::string& line)>;

    // Asks for `name` on `bus` (asynchronously); `onChange` runs after each change of isOwned().
    ProgramBusName(QDBusConnection bus, const QString& name, Notice notice, std::function<void()> onChange);
    ~ProgramBusName();
    ProgramBusName(const ProgramBusName&) = delete;
    ProgramBusName& operator=(const ProgramBusName&) = delete;

    bool isOwned() const { return isOwned_; }

  private:
    void follow(const QString& owner);

    QDBusConnection bus_;
    QString name_;
    Notice notice_;
    std::function<void()> onChange_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<QObject> context_; // the pending request's receiver, gone with this object
    bool isOwned_ = false;
    bool hasSaidTaken_ = false;
};

} // namespace vd
