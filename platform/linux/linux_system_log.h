#pragma once
// The system log on Linux: lines sent to the local syslog socket (/dev/log, served by journald
// or a syslog daemon) under the program's identifier, each message marked with its category.
// The socket is connected once, on the first line, and kept; when no system log answers the
// lines are dropped from then on, rather than a connection being tried for every line. A
// daemon that restarts is reconnected to once. Lines are sent without waiting: when the
// daemon falls behind, a line is dropped rather than the caller held up.

#include "platform/system_log.h"

#include <mutex>
#include <string>

namespace vd {

class LinuxSystemLog final : public SystemLog {
  public:
    static constexpr const char* kIdentifier = "com.vavedozavedavi.macos";
    static constexpr const char* kCategoryPrefix = "[runtime] ";
    static constexpr const char* kDefaultSocket = "/dev/log";

    explicit LinuxSystemLog(std::string socketPath = kDefaultSocket);
    ~LinuxSystemLog() override;
    LinuxSystemLog(const LinuxSystemLog&) = delete;
    LinuxSystemLog& operator=(const LinuxSystemLog&) = delete;

    // Callable from any thread.
    void write(SystemLogType type, const std::string& message) override;

    // The syslog priority used for `type`.
    static int priority(SystemLogType type);

  private:
    bool connect();
    // Sends the line, or drops it when the daemon is behind or the line too long; false when
    // the connection is dead (the daemon went away).
    bool sendOrDrop(const std::string& datagram);

    std::mutex mutex_;
    std::string socketPath_;
    int fd_ = -1;
    bool hasGivenUp_ = false;
};

} // namespace vd
