#pragma once
// Input sources of IBus, asked on IBus's own bus (its address from IBUS_ADDRESS, else from the
// file IBus writes under the user's configuration folder, as IBus's own clients find it): the
// global engine is the current source ("ibus:xkb:ru::rus", "ibus:hangul"), named and with the
// language as the engine's description gives them; the active engines are the list; selecting
// sets the global engine. The GlobalEngineChanged signal tells of each switch, so the current
// engine is read once per switch, not on every poll. While IBus has no global engine (nothing
// chosen yet) it offers no current source.
//
// A daemon that goes away drops the connection: the service is then unavailable, and looked for
// again at most once a second (a file read and, when the file names a running daemon, a
// connection attempt). A bus found is IBus's once it has answered for its Address property.
//
// No call is waited for: reads are sent and the last good answer is given meanwhile; a switch
// is told when an answer differs. However many GlobalEngineChanged signals come, one read is
// under way at a time and at most one starts per poll interval. A call with no reply within the
// timeout makes IBus count as gone until it answers again (the poll keeps asking). The active
// engines are read to the first 512, and an engine whose name, long name or language is longer
// than 256 characters is unknown, each said once in the log.

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/input_source_service.h"
#include "platform/desktop/service_health.h"
#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_groups.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <QtDBus/QDBusConnection>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vd {

class DBusSignalRelay;

// Where IBus's clients find its bus.
struct IBusLocation {
    std::optional<std::string> addressVariable; // IBUS_ADDRESS, when set and not empty
    std::filesystem::path addressFile;          // $XDG_CONFIG_HOME/ibus/bus/<machine>-<host>-<display>

    // From the environment: `configHome` is the user's configuration folder, `display` the
    // DISPLAY value (":0", ":1.0", "host:2"), `machineId` the D-Bus machine identifier.
    static IBusLocation find(std::optional<std::string> addressVariable,
                             const std::filesystem::path& configHome, const std::string& display,
                             const std::string& machineId);
    // The address to connect to: the variable's, else the file's IBUS_ADDRESS line when its
    // IBUS_DAEMON_PID names a running process. Nothing otherwise.
    std::optional<std::string> address() const;
};

// The D-Bus machine identifier (/var/lib/dbus/machine-id, else /etc/machine-id), trimmed.
std::string dbusMachineId();

class IBusInputSources final : public InputSourceService {
  public:
    static constexpr const char* kIdentifierPrefix = "ibus:";
    static constexpr std::int32_t kStatusUnknownSource = -50;
    static constexpr std::int32_t kStatusCallFailed = -3;

    // `now` gives seconds on a steady clock, for the pace of looking for the daemon.
    IBusInputSources(IBusLocation location, std::function<double()> now,
                     const KeyboardLayoutRegistry& registry = KeyboardLayoutRegistry::shared(),
                     const IsoLanguageCodes& codes = IsoLanguageCodes::shared(), int timeoutMs = 2000);
    ~IBusInputSources() override;
    IBusInputSources(const IBusInputSources&) = delete;
    IBusInputSources& operator=(const IBusInputSources&) = delete;

    std::string serviceName() const override { return "IBus"; }
    bool isAvailable() override;
    bool isBeingVerified() const override { return bus_ && bus_->isConnected() && !isVerified_; }
    void setAvailabilityObserver(std::function<void()> observer) override {
        availabilityObserver_ = std::move(observer);
    }
    void setProblemReport(std::function<void(const std::string& line)> report) override {
        health_.setReport(std::move(report));
    }

    InputSourceRef copyCurrentKeyboardInputSource() override;
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    void setSelectionChangedObserver(std::function<void()> observer) override {
        observer_ = std::move(observer);
    }
    std::string selectionChangedNotificationName() const override {
        return "org.freedesktop.IBus.GlobalEngineChanged";
    }

  private:
    bool connect();
    void disconnect();
    // Starts the reads that are asked for and allowed now; arms one timer for those that must
    // wait for their interval.
    void pump();
    void startReads();
    bool isPumpArmed_ = false;
    bool ask(const char* interface, const char* method, const QList<QVariant>& arguments,
             std::function<void(const QList<QVariant>*)> onAnswer);
    void takeGlobalEngine(const QList<QVariant>* reply);
    void takeActiveEngines(const QList<QVariant>& reply);
    void tellSwitch();
    KeyboardGroup sourceOfEngine(const QVariant& description);

    IBusLocation location_;
    std::function<double()> now_;
    const KeyboardLayoutRegistry& registry_;
    const IsoLanguageCodes& codes_;
    int timeoutMs_;
    ServiceHealth health_{"IBus"};
    std::optional<QDBusConnection> bus_;
    QString connectionName_;
    bool isVerified_ = false; // the bus answered as IBus's
    std::unique_ptr<DBusSignalRelay> engineChanged_;
    std::optional<double> lastAttempt_;
    CoalescedRead engineRead_;
    CoalescedRead listRead_;
    // The global engine as last read (none: no engine chosen yet), and the active engines.
    std::optional<KeyboardGroup> currentEngine_;
    std::vector<KeyboardGroup> activeEngines_;
    std::function<void()> availabilityObserver_;
    std::function<void()> observer_;
    // Owns the calls under way; dropped with the connection, so no answer comes after it.
    std::unique_ptr<QObject> calls_;
};

} // namespace vd
