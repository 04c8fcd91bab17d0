#pragma once
// The instance lock as a file holding the process id of the copy that runs, locked with
// flock(2) for as long as that copy lives. The kernel drops the lock when the process ends,
// however it ends, so a file left by a killed copy is simply taken over. The file is opened
// without following a symbolic link and used only when it is a plain file of this user; it is
// not inherited by child processes.

#include "platform/instance_lock.h"

#include <filesystem>

namespace vd {

class LockFileInstanceLock final : public InstanceLock {
  public:
    explicit LockFileInstanceLock(std::filesystem::path path) : path_(std::move(path)) {}
    ~LockFileInstanceLock() override;
    LockFileInstanceLock(const LockFileInstanceLock&) = delete;
    LockFileInstanceLock& operator=(const LockFileInstanceLock&) = delete;

    InstanceClaim claim() override;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    int fd_ = -1; // open and locked once acquired
};

} // namespace vd
