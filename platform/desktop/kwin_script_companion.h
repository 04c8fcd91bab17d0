#pragma once
// The program's side of the KWin script (desktop/kwin-script/, docs/kwin-script.md), which draws
// the program's badge beside the pointer inside KWin on KDE Plasma's Wayland session.
//
// A KWin script cannot be called over the bus, only call out: so the program serves the badge
// on its own connection, under its well-known name (owned by the GNOME Shell companion's side,
// gnome_shell_companion.h), and the script holds one call, WatchBadge, which is answered when
// the badge changes, or unchanged after kHoldMs so that it never times out. Only KWin (the
// owner of org.kde.KWin) is answered; others get AccessDenied. When the program ends in any way
// the held call fails and the script hides the badge at once and stops; so when the program
// takes its name it has KWin load its enabled scripts again (unloadScript, start), which starts
// the script afresh. A script that has not called within kMissingGrace of that counts as missing
// or turned off.
//
// Main thread only; nothing here waits on KWin.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QDBusServiceWatcher;

namespace vd {

namespace kwin_script {

inline constexpr char kScriptId[] = "vavedozavedavi";
inline constexpr char kObjectPath[] = "/com/vavedozavedavi/VavedozaveDavi/Badge";
inline constexpr char kInterface[] = "com.vavedozavedavi.VavedozaveDavi.Badge1";
inline constexpr char kKwinBusName[] = "org.kde.KWin";

// The badge as the script shows it: a picture (a data: URL of a PNG) and where its top left
// corner sits from the pointer's tip, in logical pixels. An empty key is no badge.
struct Badge {
    std::string key;
    std::string pictureUrl;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Badge&, const Badge&) = default;
};

} // namespace kwin_script

class KwinScriptCompanion final : public QDBusVirtualObject {
    Q_OBJECT

  public:
    using Notice = std::function<void(const std::string& line)>;
    static constexpr int kHoldMs = 20000;
    static constexpr int kCallTimeoutMs = 2000;
    static constexpr int kMissingGraceMs = 6000;
    // Calls held at once (a well-behaved script holds one).
    static constexpr std::size_t kMaxHeld = 4;

    // `onMissing` runs once when the script did not call in time after a start. Call
    // programNameChanged(owned) as the program's name comes and goes.
    KwinScriptCompanion(QDBusConnection bus, Notice notice, std::function<void()> onMissing);
    ~KwinScriptCompanion() override;
    KwinScriptCompanion(const KwinScriptCompanion&) = delete;
    KwinScriptCompanion& operator=(const KwinScriptCompanion&) = delete;

    void programNameChanged(bool owned);
    // The badge now shown; held calls are answered with it.
    void setBadge(kwin_script::Badge badge);
    // Whether the script has called since the program took its name.
    bool hasScript() const { return hasCalled_; }

    // --- QDBusVirtualObject ---
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    void followKwin(const QString& owner);
    void restartScript();
    void answer(const QDBusMessage& call);
    void answerHeld();
    void call(const QString& method, const QList<QVariant>& arguments,
              std::function<void(const QDBusMessage&)> done);

    QDBusConnection bus_;
    Notice notice_;
    std::function<void()> onMissing_;
    std::unique_ptr<QDBusServiceWatcher> kwinWatcher_;
    QString kwinOwner_;
    bool ownsName_ = false;
    bool isRegistered_ = false;
    bool hasCalled_ = false;
    bool hasSaidMissing_ = false;
    kwin_script::Badge badge_;
    struct Held {
        QDBusMessage call;
        std::uint64_t id = 0;
    };
    std::deque<Held> held_;
    std::uint64_t nextHeldId_ = 0;
    QTimer missingTimer_;
};

// XDG_SESSION_TYPE is "wayland" and XDG_CURRENT_DESKTOP names KDE.
bool isKdeWaylandSession(const std::string* sessionType, const std::string* currentDesktop);

// Whether the script's files are installed for this user or the machine (XDG data folders).
bool isKwinScriptInstalled(const std::string* dataHome, const std::string* home, const std::string* dataDirs);

// The script that installs the KWin script for the current user, for a program at `executable`:
// the one installed beside the program (<prefix>/share/vavedozavedavi/kwin-script/), else, for a
// program run from its build folder, the one in the source tree (a path relative to it).
std::string kwinScriptInstaller(const std::filesystem::path& executable);

} // namespace vd
