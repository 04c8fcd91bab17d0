#pragma once
// The system log on Linux: syslog(3) under the program's identifier, each message marked with
// its category.

#include "platform/system_log.h"

namespace vd {

class LinuxSystemLog final : public SystemLog {
  public:
    static constexpr const char* kIdentifier = "com.vavedozavedavi.macos";
    static constexpr const char* kCategoryPrefix = "[runtime] ";

    LinuxSystemLog();
    ~LinuxSystemLog() override;
    LinuxSystemLog(const LinuxSystemLog&) = delete;
    LinuxSystemLog& operator=(const LinuxSystemLog&) = delete;

    void write(SystemLogType type, const std::string& message) override;

    // The syslog priority used for `type`.
    static int priority(SystemLogType type);
};

} // namespace vd
