#pragma once
// POSIX signals turned into ordinary events of a main loop (the self-pipe way): the handler
// installed for a watched signal only writes its number into a pipe; the loop watches the
// read end and calls dispatch(), which runs each arrived signal's handler on the loop's
// thread. One pipe receives signals at a time: the one that watched last.

#include <csignal>
#include <functional>
#include <map>

namespace vd {

class SignalPipe {
  public:
    // Throws std::runtime_error when the pipe cannot be made.
    SignalPipe();
    // Puts back the signal handling found before each watch.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // From now on `signal` no longer has its default effect; each time it arrives, dispatch()
    // runs `handler`. A later call replaces the handler. A fault signal (isFaultSignal) runs it
    // only when another process sent it with kill(); one raised by a fault in this process or
    // by abort() keeps its default effect.
    void watch(int signal, std::function<void()> handler);
    // SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP.
    static bool isFaultSignal(int signal);
    // Whether `signal` has its default disposition (no handler, not ignored).
    static bool hasDefaultAction(int signal);
    // Runs the handlers of the signals that arrived since the last call, in order.
    void dispatch();
    // Readable whenever signals wait for dispatch().
    int readFd() const { return readFd_; }

  private:
    int readFd_ = -1;
    int writeFd_ = -1;
    std::map<int, std::function<void()>> handlers_;
    std::map<int, struct sigaction> previousActions_;
};

} // namespace vd
