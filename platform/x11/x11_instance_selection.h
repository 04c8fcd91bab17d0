#pragma once
// One running copy per X display, claimed on the display itself, as window managers claim
// theirs: the running copy owns the selection "_VAVEDOZAVEDAVI_RUNNING" through a window of its
// own that carries its process id (_NET_WM_PID); the server gives the selection up when that
// copy's connection ends, however it ends. A copy started with another runtime folder (a su
// shell, cron, tmux) thus still finds the first. The file lock (`fileLock`) is kept as well and
// taken after the selection; a copy that finds either held leaves both alone.
//
// The look and the taking happen under a server grab, so two copies started at once cannot both
// take the selection.

#include "platform/instance_lock.h"
#include "platform/x11/x11_display.h"

#include <functional>

namespace vd {

class X11InstanceSelection final : public InstanceLock {
  public:
    // `display` and `fileLock` must outlive this object. `refused` runs when another copy
    // holds the display (the host tells the user there).
    X11InstanceSelection(X11Display& display, InstanceLock& fileLock,
                         std::function<void(const InstanceClaim&)> heldByAnother = {});
    ~X11InstanceSelection() override;
    X11InstanceSelection(const X11InstanceSelection&) = delete;
    X11InstanceSelection& operator=(const X11InstanceSelection&) = delete;

    InstanceClaim claim() override;

  private:
    // Gives the selection up (a copy that found the file lock held).
    void release();

    X11Display& display_;
    InstanceLock& fileLock_;
    std::function<void(const InstanceClaim&)> heldByAnother_;
    unsigned long window_ = 0; // owns the selection once claimed
};

} // namespace vd
