#include "platform/posix/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace vd {

namespace {

// The write end of the pipe that receives signals; read in signal context.
std::atomic<int> activeWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need a lock-free descriptor");

extern "C" void forwardSignalToPipe(int signal) {
    const int savedErrno = errno;
    const int fd = activeWriteFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe drops the signal: many of them are waiting already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// A fault signal (SIGSEGV, SIGABRT...) is only an ending request when another process sent it
// with kill(); one the program raised itself (a fault, abort()) takes its default action: the
// handler steps aside and the signal comes again once it returns.
extern "C" void forwardSentSignalToPipe(int signal, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code == SI_USER) {
        forwardSignalToPipe(signal);
        return;
    }
    const int savedErrno = errno;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // A fault comes again when the instruction runs again; a raised one is raised again (held
    // until the handler returns).
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

bool SignalPipe::isFaultSignal(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP:
        return true;
    default:
        return false;
    }
}

SignalPipe::SignalPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    readFd_ = fds[0];
    writeFd_ = fds[1];
}

SignalPipe::~SignalPipe() {
    for (const auto& [signal, action] : previousActions_)
        ::sigaction(signal, &action, nullptr);
    int mine = writeFd_;
    activeWriteFd.compare_exchange_strong(mine, -1);
    ::close(readFd_);
    ::close(writeFd_);
}

void SignalPipe::watch(int signal, std::function<void()> handler) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (isFaultSignal(signal)) {
        action.sa_sigaction = forwardSentSignalToPipe;
        action.sa_flags |= SA_SIGINFO;
    } else {
        action.sa_handler = forwardSignalToPipe;
    }
    struct sigaction previous {};
    if (::sigaction(signal, &action, &previous) != 0)
        return;
    previousActions_.emplace(signal, previous); // keeps the first one found
    handlers_[signal] = std::move(handler);
    activeWriteFd.store(writeFd_, std::memory_order_relaxed);
}

bool SignalPipe::hasDefaultAction(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0)
        return false;
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

void SignalPipe::dispatch() {
    std::vector<unsigned char> arrived;
    unsigned char buffer[64];
    for (;;) {
        const ssize_t count = ::read(readFd_, buffer, sizeof buffer);
        if (count > 0) {
            arrived.insert(arrived.end(), buffer, buffer + count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    for (const unsigned char signal : arrived) {
        const auto it = handlers_.find(signal);
        if (it == handlers_.end() || !it->second)
            continue;
        auto handler = it->second; // the handler may replace itself
        handler();
    }
}

} // namespace vd
