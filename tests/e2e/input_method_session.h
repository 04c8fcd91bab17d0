#pragma once
// A private D-Bus session bus and input-method daemons for end-to-end tests, each started by
// the test and stopped with it: `dbus-daemon --session` (what dbus-run-session starts), Fcitx5
// with a profile of its own, IBus without its panel. Every wait is bounded and woken by what it
// waits for, never by a fixed sleep.

#include <gtest/gtest.h>

#include "tests/support/xvfb.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// One (key, value) property of an input context, as Fcitx5's CreateInputContext takes them.
struct Fcitx5TestProperty {
    QString key;
    QString value;
};
Q_DECLARE_METATYPE(Fcitx5TestProperty)

inline QDBusArgument& operator<<(QDBusArgument& argument, const Fcitx5TestProperty& property) {
    argument.beginStructure();
    argument << property.key << property.value;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, Fcitx5TestProperty& property) {
    argument.beginStructure();
    argument >> property.key >> property.value;
    argument.endStructure();
    return argument;
}

namespace vd::test {

// A child process with the test's environment plus `overrides` ("NAME=value"), its output in a
// file; stopped with SIGTERM (SIGKILL after five seconds) when this object goes.
class Daemon {
  public:
    static std::unique_ptr<Daemon> start(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& overrides,
                                         const std::filesystem::path& outputPath, int stdoutFd = -1) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            const auto name = text.substr(0, text.find('=') + 1);
            const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                              [&](const std::string& o) { return o.rfind(name, 0) == 0; });
            if (!replaced)
                environment.push_back(text);
        }
        environment.insert(environment.end(), overrides.begin(), overrides.end());
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        else
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        pid_t pid = 0;
        const int spawned =
            ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return nullptr;
        return std::unique_ptr<Daemon>(new Daemon(pid, outputPath));
    }

    ~Daemon() { stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    pid_t pid() const { return pid_; }
    bool isRunning() {
        if (hasEnded_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            hasEnded_ = true;
        return !hasEnded_;
    }
    // Ends the process (SIGKILL when `abruptly`) and waits for it.
    void stop(bool abruptly = false) {
        if (hasEnded_)
            return;
        ::kill(pid_, abruptly ? SIGKILL : SIGTERM);
        const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (isRunning() && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{pidFd, POLLIN, 0};
            ::poll(&entry, pidFd >= 0 ? 1 : 0, 50);
        }
        if (isRunning()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            hasEnded_ = true;
        }
        if (pidFd >= 0)
            ::close(pidFd);
    }
    std::string output() const {
        std::ifstream in(outputPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    Daemon(pid_t pid, std::filesystem::path outputPath) : pid_(pid), outputPath_(std::move(outputPath)) {}

    pid_t pid_;
    bool hasEnded_ = false;
    std::filesystem::path outputPath_;
};

// Waits, looking again every 20 ms, until `condition` holds; false after `timeoutMs`.
inline bool eventually(const std::function<bool()>& condition, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 20); // daemons start on their own; there is nothing to wait on
    }
    return true;
}

// A private session bus, with a connection of the test's own to it.
class SessionBus {
  public:
    // `environment` is the bus daemon's (XDG_DATA_HOME names where it finds the services it can
    // start, for example).
    static std::unique_ptr<SessionBus> start(const std::filesystem::path& folder, std::string& problem,
                                             const std::vector<std::string>& environment = {}) {
        if (!XvfbServer::isInstalled("dbus-daemon")) {
            problem = "dbus-daemon is not installed (scripts/setup.sh installs dbus)";
            return nullptr;
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            problem = "no pipe";
            return nullptr;
        }
        auto daemon = Daemon::start("dbus-daemon", {"--session", "--nofork", "--print-address=1"},
                                    environment, folder / "dbus-daemon.txt", pipeFds[1]);
        ::close(pipeFds[1]);
        std::string address;
        char c = 0;
        pollfd entry{pipeFds[0], POLLIN, 0};
        while (daemon && ::poll(&entry, 1, 10000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            address.push_back(c);
        ::close(pipeFds[0]);
        if (!daemon || address.empty()) {
            problem = "dbus-daemon gave no address";
            return nullptr;
        }
        static int count = 0;
        const QString name = QStringLiteral("vd-test-session-%1").arg(++count);
        auto bus = std::unique_ptr<SessionBus>(new SessionBus(std::move(daemon), address, name));
        if (!bus->connection().isConnected()) {
            problem = "cannot connect to the private session bus";
            return nullptr;
        }
        return bus;
    }
    ~SessionBus() {
        QDBusConnection::disconnectFromBus(name_);
        daemon_->stop();
    }

    const std::string& address() const { return address_; }
    QDBusConnection connection() const { return QDBusConnection(name_); }
    bool hasOwner(const char* service) const {
        const auto* daemon = connection().interface();
        return daemon && daemon->isServiceRegistered(QString::fromLatin1(service)).value();
    }

  private:
    SessionBus(std::unique_ptr<Daemon> daemon, std::string address, QString name)
        : daemon_(std::move(daemon)), address_(std::move(address)), name_(std::move(name)) {
        QDBusConnection::connectToBus(QString::fromStdString(address_), name_);
    }

    std::unique_ptr<Daemon> daemon_;
    std::string address_;
    QString name_;
};

// Fcitx5's profile: one group holding `inputMethods` in order, the first the default.
inline void writeFcitx5Profile(const std::filesystem::path& configHome,
                               const std::vector<std::string>& inputMethods) {
    std::filesystem::create_directories(configHome / "fcitx5");
    std::ofstream profile(configHome / "fcitx5" / "profile");
    profile << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=" << inputMethods.front() << "\n\n";
    for (std::size_t i = 0; i < inputMethods.size(); ++i)
        profile << "[Groups/0/Items/" << i << "]\nName=" << inputMethods[i] << "\nLayout=\n\n";
    profile << "[GroupOrder]\n0=Default\n";
}

// An input context of the test's own in Fcitx5, with the focus: Fcitx5 switches input methods
// only while some input context has it. Lives as long as the bus connection.
inline bool focusFcitx5InputContext(QDBusConnection bus) {
    qDBusRegisterMetaType<Fcitx5TestProperty>();
    qDBusRegisterMetaType<QList<Fcitx5TestProperty>>();
    QDBusMessage create = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/org/freedesktop/portal/inputmethod"),
        QStringLiteral("org.fcitx.Fcitx.InputMethod1"), QStringLiteral("CreateInputContext"));
    create << QVariant::fromValue(
        QList<Fcitx5TestProperty>{{QStringLiteral("program"), QStringLiteral("vd-test")}});
    const QDBusMessage created = bus.call(create, QDBus::Block, 5000);
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
        return false;
    const auto path = qvariant_cast<QDBusObjectPath>(created.arguments().front());
    const QDBusMessage focused =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), path.path(),
                                                QStringLiteral("org.fcitx.Fcitx.InputContext1"),
                                                QStringLiteral("FocusIn")),
                 QDBus::Block, 5000);
    return focused.type() == QDBusMessage::ReplyMessage;
}

// Fcitx5's current input method, asked as any client would.
inline std::string fcitx5CurrentInputMethod(QDBusConnection bus) {
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                     QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("CurrentInputMethod")),
                 QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().front().toString().toStdString()
               : std::string();
}

#ifdef VD_SERVICE_STANDIN // the stand-in program is built with the end-to-end tests
// A stand-in for a desktop service that is not on the test machines (KDE's keyboard daemon,
// GNOME Shell, a Fcitx5 answering as the test says, a panel's tray watcher), started on `bus`; see
// tests/fixtures/desktop_service_standin.cpp.
class ServiceStandIn {
  public:
    static std::unique_ptr<ServiceStandIn> start(const std::string& kind,
                                                 const std::vector<std::string>& layouts, SessionBus& bus,
                                                 const std::filesystem::path& folder) {
        std::vector<std::string> arguments{kind};
        arguments.insert(arguments.end(), layouts.begin(), layouts.end());
        const char* service = kind == "kde"            ? "org.kde.keyboard"
                              : kind == "gnome"        ? "org.gnome.Shell"
                              : kind == "tray-watcher" ? "org.kde.StatusNotifierWatcher"
                                                       : "org.fcitx.Fcitx5";
        auto daemon =
            Daemon::start(VD_SERVICE_STANDIN, arguments, {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()},
                          folder / (kind + "-standin.txt"));
        if (!daemon || !eventually([&] { return bus.hasOwner(service) || !daemon->isRunning(); }, 10000) ||
            !bus.hasOwner(service)) {
            ADD_FAILURE() << "the " << kind
                          << " stand-in did not start: " << (daemon ? daemon->output() : "");
            return nullptr;
        }
        return std::unique_ptr<ServiceStandIn>(
            new ServiceStandIn(std::move(daemon), service, bus.connection()));
    }

    // As a user's switch in the desktop: the layout becomes current and the daemon says so.
    bool switchTo(unsigned index) {
        return control(QStringLiteral("SwitchTo"), {QVariant::fromValue(index)});
    }
    // `method` answers with `reply` from now on ("u:1", "s:text", "a(sss):us||English (US)", "error:").
    bool setReply(const QString& method, const QString& reply) {
        return control(QStringLiteral("SetReply"), {method, reply});
    }
    // The switching calls received so far ("setLayout 0", "SetCurrentIM hangul").
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString::fromLatin1(service_), QStringLiteral("/StandIn"),
                                           QStringLiteral("vd.test.StandIn"), QStringLiteral("Calls"));
        const QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            for (const QString& call : reply.arguments().front().toStringList())
                out.push_back(call.toStdString());
        return out;
    }

  private:
    ServiceStandIn(std::unique_ptr<Daemon> daemon, const char* service, QDBusConnection bus)
        : daemon_(std::move(daemon)), service_(service), bus_(std::move(bus)) {}

    bool control(const QString& method, const QList<QVariant>& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString::fromLatin1(service_), QStringLiteral("/StandIn"),
                                           QStringLiteral("vd.test.StandIn"), method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    std::unique_ptr<Daemon> daemon_;
    const char* service_;
    QDBusConnection bus_;
};
#endif

} // namespace vd::test
