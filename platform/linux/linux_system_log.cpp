/*
 * Builds each message into a classic syslog line and sends it over a Unix datagram socket that is
 * opened on first use and then kept. The descriptor and the given-up flag are guarded by one mutex
 * taken in write, the only entry point; connect and sendOrDrop run with that lock held. If the
 * first connection fails, logging stops for the object's lifetime. A connection that dies is
 * reopened once before logging stops.
 */
#include "platform/linux/linux_system_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace vd {

namespace {

// "Dec 13 09:41:07", local time, as syslog(3) writes it.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    // %e pads a one-digit day with a space, so the 5th reads "Dec  5", as syslog(3) does; 32 bytes
    // is ample for this fixed-width text.
    std::strftime(text, sizeof text, "%b %e %T", &local);
    return text;
}

} // namespace

LinuxSystemLog::LinuxSystemLog(std::string socketPath) : socketPath_(std::move(socketPath)) {}

LinuxSystemLog::~LinuxSystemLog() {
    if (fd_ >= 0)
        ::close(fd_);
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
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it is logged as an error.
    return LOG_ERR;
}

bool LinuxSystemLog::connect() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path exactly sizeof sun_path characters
    // long is refused as well.
    if (socketPath_.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool LinuxSystemLog::sendOrDrop(const std::string& datagram) {
    while (true) {
        // MSG_DONTWAIT turns a full socket buffer into EAGAIN instead of blocking, and
        // MSG_NOSIGNAL avoids SIGPIPE; EAGAIN and EMSGSIZE reach the return below and count as
        // dropped, not dead.
        if (::send(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
            return true;
        if (errno == EINTR)
            continue;
        // The daemon went away (restarted): the old connection is dead.
        return errno != ECONNREFUSED && errno != ENOTCONN;
    }
}

void LinuxSystemLog::write(SystemLogType type, const std::string& message) {
    std::lock_guard lock(mutex_);
    if (hasGivenUp_)
        return; // no system log here: nothing to format either
    // For example, an Info line from pid 4242 has priority LOG_USER (8) plus LOG_INFO (6), so it
    // starts "<14>Dec 13 09:41:07 ", then the identifier, "[4242]: " and the category prefix.
    const std::string datagram = "<" + std::to_string(LOG_USER | priority(type)) + ">" + timestamp() + " " +
                                 kIdentifier + "[" + std::to_string(::getpid()) + "]: " + kCategoryPrefix +
                                 message;
    if (fd_ < 0 && !connect()) {
        hasGivenUp_ = true; // no system log here: stop trying
        return;
    }
    if (sendOrDrop(datagram))
        return; // sent, or dropped because the daemon is behind or the line too long
    ::close(fd_);
    fd_ = -1;
    // A single reconnect and resend; if either fails, logging stops for good.
    if (!connect() || !sendOrDrop(datagram))
        hasGivenUp_ = true;
}

} // namespace vd
