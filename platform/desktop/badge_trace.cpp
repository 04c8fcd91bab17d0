/*
 * Writes one timestamped trace line per step when the environment variable is exactly "1". The
 * flag is read once, on the first call, and cached, so later changes have no effect.
 */
#include "platform/desktop/badge_trace.h"

#include "platform/desktop/coalesced_read.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vd {

void badgeTrace(const char* step) {
    static const bool isOn = [] {
        const char* value = std::getenv("BADGEPOINT_TRACE_BADGE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (isOn)
        std::fprintf(stderr, "badge-trace %s %.6f\n", step, steadySeconds());
}

} // namespace vd
