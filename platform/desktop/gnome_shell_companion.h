#pragma once
// The program's side of the GNOME Shell companion's bus interface (docs/gnome-shell-companion.md):
// owns the program's well-known name, follows the shell's name and the companion's object, calls
// its methods and receives its signals. Every call is asynchronous with a timeout (the main loop
// never waits on the shell), except the last Detach at exit, whose wait is bounded. Every argument
// the companion sends is checked against the interface's bounds before any listener sees it; a bad
// one is dropped with one log line.
//
// The companion counts as there once GetInputSources answered (the shell has the name and the
// extension is enabled); while the shell is there without it, that question is asked again every
// few seconds, so an extension enabled later is picked up.

#include "platform/desktop/gnome_shell_companion_protocol.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDBusServiceWatcher;

namespace vd {

class ProgramBusName;

class GnomeShellCompanion final : public QObject {
    Q_OBJECT

  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        // The companion answers (also again after the shell or the extension came back).
        virtual void companionAppeared() {}
        // The shell or the extension went; nothing the program sent is kept there any more.
        virtual void companionGone() {}
        virtual void spriteSeen(const companion::Sprite&) {}
        virtual void inputSourceChanged() {}
        virtual void inputSourcesChanged() {}
        // The program took its well-known name or lost it (ownsProgramName()).
        virtual void programNameChanged() {}
    };
    using Notice = std::function<void(const std::string& line)>;
    using Done = std::function<void(const QDBusMessage& reply)>;

    static constexpr int kCallTimeoutMs = 2000;
    static constexpr int kProbeIntervalMs = 3000;
    static constexpr int kDetachTimeoutMs = 300;

    // `notice` takes a line for the program's log.
    GnomeShellCompanion(QDBusConnection bus, Notice notice);
    ~GnomeShellCompanion() override;
    GnomeShellCompanion(const GnomeShellCompanion&) = delete;
    GnomeShellCompanion& operator=(const GnomeShellCompanion&) = delete;

    // Listeners are told in the order they were added; each must be removed before it goes.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    bool isPresent() const { return isPresent_; }
    // Whether the shell's name has an owner (the companion may still be missing or disabled).
    bool hasShell() const { return hasShell_; }
    bool ownsProgramName() const;
    // The session bus the program's name is owned on (not connected where there is none).
    const QDBusConnection& bus() const { return bus_; }
    // The shell's sources and the current one, as last read.
    const std::vector<companion::ShellInputSource>& sources() const { return sources_; }
    const std::string& currentSourceId() const { return currentSourceId_; }

    // Calls `method` asynchronously; `done` gets the reply or the error (also a timeout), unless
    // this object went first. Nothing is sent while the companion is not there.
    void call(const QString& method, const QList<QVariant>& arguments, Done done = {});
    // Calls `method` and waits at most `timeoutMs` for the answer (the last call at exit).
    bool callAndWait(const QString& method, const QList<QVariant>& arguments, int timeoutMs);

  public slots:
    void onSpriteSeen(const QDBusMessage& message);
    void onInputSourceChanged(const QDBusMessage& message);
    void onInputSourcesChanged(const QDBusMessage& message);

  private:
    void followShell(bool hasOwner);
    void probe();
    void readSources(bool isProbe);
    void setPresent(bool isPresent);
    void reject(const std::string& what, const std::string& problem);
    template <typename Method> void tell(Method method);

    QDBusConnection bus_;
    Notice notice_;
    std::unique_ptr<ProgramBusName> programName_;
    std::unique_ptr<QDBusServiceWatcher> shellWatcher_;
    QTimer probeTimer_;
    std::vector<Listener*> listeners_;
    bool hasShell_ = false;
    bool isPresent_ = false;
    bool isProbing_ = false;
    std::uint64_t generation_ = 0; // changes with the shell's owner: late replies are dropped
    std::vector<companion::ShellInputSource> sources_;
    std::string currentSourceId_;
    std::set<std::string> saidOnce_;
};

// Reads GetInputSources' reply: the sources and the current id; nothing for a reply of another
// shape or one that breaks the bounds.
struct ShellInputSourceList {
    std::vector<companion::ShellInputSource> sources;
    std::string currentId;
};
std::optional<ShellInputSourceList> readInputSourceList(const QDBusMessage& reply);
// Reads a SpriteSeen signal's arguments (unchecked; see companion::spriteProblem).
std::optional<companion::Sprite> readSpriteSeen(const QDBusMessage& message);

} // namespace vd
