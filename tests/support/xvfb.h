#pragma once
// A private virtual X server for tests: started on a display number it picks itself (free at
// that moment), with its state kept between clients, and stopped with the fixture. Tests are
// skipped with a message when Xvfb is not installed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vd::test {

class XvfbServer {
  public:
    // Starts `Xvfb -displayfd ... -noreset -nolisten tcp -screen 0 1024x768x24` and waits (at
    // most `timeoutMs`) until it reports its display number. Nothing on failure, with the reason
    // in `problem`.
    static std::unique_ptr<XvfbServer> start(std::string& problem, int timeoutMs = 10000);
    // Stops the server (SIGTERM, then SIGKILL if it has not ended within a few seconds).
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& displayName() const { return displayName_; }
    pid_t pid() const { return pid_; }

    // Runs `program` (looked up on PATH) with `arguments`, its output discarded, and waits at
    // most `timeoutMs` for it. Its exit status; nothing when it could not be started, did not
    // end in time (it is then killed) or ended by a signal.
    static std::optional<int> run(const std::string& program, const std::vector<std::string>& arguments,
                                  int timeoutMs = 10000);
    // `setxkbmap -display :N -layout <layouts> [-variant <variants>]`; true when it succeeded.
    bool setKeyboardLayouts(const std::string& layouts, const std::string& variants = {}) const;

    // Whether `program` is an executable file on PATH.
    static bool isInstalled(const std::string& program);

  private:
    XvfbServer(pid_t pid, std::string displayName, std::string logPath);

    pid_t pid_;
    std::string displayName_;
    std::string logPath_;
};

// One server for all tests of a suite. A test that needs it is skipped when it is missing.
class XvfbTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static XvfbServer& server() { return *server_; }

  private:
    static std::unique_ptr<XvfbServer> server_;
    static std::string problem_;
};

} // namespace vd::test
