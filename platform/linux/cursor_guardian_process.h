#pragma once
// The program's end of the cursor guardian (platform/x11/x11_cursor_guardian.h): the guardian's
// process started once, before the first cursor is changed, with the read end of a pipe whose
// write end only this process holds. Every way this process ends closes that end; only an
// orderly end says "done" first (the destructor), so the guardian puts the theme's cursors back
// after anything else: kill -9, a crash, an abrupt exit.

#include "platform/process.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace vd {

// The guardian's executable: beside this program (the build folder), else in the program's
// private library folder once installed. Empty when neither exists.
std::filesystem::path cursorGuardianExecutable();

class CursorGuardianProcess {
  public:
    // `report` says one line for the log when the guardian cannot be started.
    explicit CursorGuardianProcess(std::function<void(const std::string&)> report = {})
        : report_(std::move(report)) {}
    // Says "done": the program ended in order and put its cursors back itself.
    ~CursorGuardianProcess();
    CursorGuardianProcess(const CursorGuardianProcess&) = delete;
    CursorGuardianProcess& operator=(const CursorGuardianProcess&) = delete;

    // Starts the guardian `executable` for the X display `displayName` with `environment`,
    // once: later calls do nothing. False (said once through the report) when it could not be
    // started.
    bool start(const std::filesystem::path& executable, const std::string& displayName,
               const Environment& environment);
    bool isRunning() const { return writeFd_ >= 0; }
    // Whether start() was called: the program changed cursors.
    bool wasStarted() const { return isTried_; }
    pid_t pid() const { return pid_; }

  private:
    std::function<void(const std::string&)> report_;
    bool isTried_ = false;
    int writeFd_ = -1;
    pid_t pid_ = 0;
};

} // namespace vd
