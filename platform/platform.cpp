/*
 * Keeps the one installed Platform in an atomic pointer. The release store pairs with acquire
 * loads, so a platform installed on one thread is fully seen by another.
 */
#include "platform/platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vd {

namespace {
std::atomic<Platform*> installed{nullptr};
}

Platform& Platform::current() {
    Platform* p = installed.load(std::memory_order_acquire);
    if (!p) {
        std::fputs("VavedozaveDavi: no platform installed\n", stderr);
        std::abort();
    }
    return *p;
}

bool Platform::isInstalled() {
    return installed.load(std::memory_order_acquire) != nullptr;
}

void Platform::install(Platform* platform) {
    installed.store(platform, std::memory_order_release);
}

} // namespace vd
