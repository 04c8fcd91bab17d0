// The cursor guardian's process (platform/x11/x11_cursor_guardian.h), started by the program
// itself: `VavedozaveDavi-cursor-guardian DISPLAY`, with the pipe's read end as descriptor 3.

#include "platform/x11/x11_cursor_guardian.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

constexpr int kWatchFd = 3;

} // namespace

int main(int argc, char** argv) {
    struct stat watched {};
    if (argc != 2 || ::fstat(kWatchFd, &watched) != 0 || !S_ISFIFO(watched.st_mode)) {
        std::fprintf(stderr, "VavedozaveDavi-cursor-guardian is started by VavedozaveDavi itself, "
                             "not by hand\n");
        return 2;
    }
    // Nothing else of the program's: only the pipe and the standard descriptors.
    ::close_range(kWatchFd + 1, ~0U, 0);
    // Keys a terminal sends to its whole process group (Ctrl-C, a hang-up) end the program in
    // order, which then tells the guardian; the guardian itself stays until told.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return vd::runX11CursorGuardian(kWatchFd, argv[1]);
}
