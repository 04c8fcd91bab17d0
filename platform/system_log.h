#pragma once
// The host's system log, under the program's subsystem and category.

#include <string>

namespace vd {

enum class SystemLogType { Debug, Info, Error };

class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(SystemLogType type, const std::string& message) = 0;
};

} // namespace vd
