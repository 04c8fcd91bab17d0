// Lines to the system log: one connection to its socket, kept; no system log means no further
// attempts; a daemon that restarts is found again.

#include "platform/linux/linux_system_log.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vd {
namespace {

// A stand-in for the syslog daemon: a datagram socket bound at a path.
class FakeDaemon {
  public:
    explicit FakeDaemon(const std::filesystem::path& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~FakeDaemon() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool isBound() const { return bound_; }
    // The next datagram, waited for a little; nothing when none comes.
    std::optional<std::string> receive(int timeoutMs = 2000) {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        return count < 0 ? std::nullopt : std::optional<std::string>(std::string(buffer, count));
    }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST(LinuxSystemLog, SendsEachLineWithPriorityIdentifierAndCategory) {
    test::TempDir folder;
    const auto path = folder.path() / "log";
    FakeDaemon daemon(path);
    ASSERT_TRUE(daemon.isBound());
    LinuxSystemLog log(path.string());
    log.write(SystemLogType::Info, "first line");
    log.write(SystemLogType::Error, "second line");
    log.write(SystemLogType::Debug, "third");
    const std::string tail = "com.vavedozavedavi.macos[" + std::to_string(::getpid()) + "]: [runtime] ";
    for (const auto& [priority, message] : {std::pair<std::string, std::string>{"<14>", "first line"},
                                            {"<11>", "second line"},
                                            {"<15>", "third"}}) {
        const auto line = daemon.receive();
        ASSERT_TRUE(line) << message;
        EXPECT_EQ(line->rfind(priority, 0), 0u) << *line;
        EXPECT_NE(line->find(" " + tail + message), std::string::npos) << *line;
        EXPECT_EQ(line->substr(line->size() - message.size()), message);
    }
}

TEST(LinuxSystemLog, WithoutASystemLogItStopsTrying) {
    test::TempDir folder;
    const auto path = folder.path() / "log";
    LinuxSystemLog log(path.string());
    log.write(SystemLogType::Info, "nobody listens");
    // A socket appearing later is not looked for again: lines are not a connection attempt each.
    FakeDaemon late(path);
    ASSERT_TRUE(late.isBound());
    for (int i = 0; i < 100; ++i)
        log.write(SystemLogType::Info, "line " + std::to_string(i));
    EXPECT_EQ(late.receive(100), std::nullopt);
}

TEST(LinuxSystemLog, ADaemonThatRestartsIsFoundAgain) {
    test::TempDir folder;
    const auto path = folder.path() / "log";
    LinuxSystemLog log(path.string());
    {
        FakeDaemon first(path);
        log.write(SystemLogType::Info, "before");
        ASSERT_TRUE(first.receive());
    }
    FakeDaemon second(path);
    log.write(SystemLogType::Info, "after the restart");
    const auto line = second.receive();
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("after the restart"), std::string::npos);
}

} // namespace
} // namespace vd
