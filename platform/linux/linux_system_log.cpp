#include "platform/linux/linux_system_log.h"

#include <syslog.h>

#include <string>

namespace vd {

LinuxSystemLog::LinuxSystemLog() {
    ::openlog(kIdentifier, LOG_PID, LOG_USER);
}

LinuxSystemLog::~LinuxSystemLog() {
    ::closelog();
}

int LinuxSystemLog::priority(SystemLogType type) {
    switch (type) {
    case SystemLogType::Debug:
        return LOG_DEBUG;
    case SystemLogType::Info:
        return LOG_INFO;
    case SystemLogType::Error:
        return LOG_ERR;
    }
    return LOG_ERR;
}

void LinuxSystemLog::write(SystemLogType type, const std::string& message) {
    const std::string line = kCategoryPrefix + message;
    ::syslog(priority(type), "%s", line.c_str());
}

} // namespace vd
