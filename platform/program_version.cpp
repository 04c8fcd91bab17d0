/*
 * Returns the build-defined VD_VERSION; compilation stops without it.
 */
#include "platform/program_version.h"

#ifndef VD_VERSION
#error "VD_VERSION (the project's version) is defined by the build"
#endif

namespace vd {

const char* programVersion() {
    return VD_VERSION;
}

} // namespace vd
