#pragma once
// The dynamic linker as the cursor runtime binding uses it: open a library, the handle that
// searches everything already loaded, and a look-up by name. Tests hand the binding their own
// resolver (see sim::SimWindowServer::resolver()).

#include "platform/cgs/cgs_entry_points.h"

#include <string>

namespace vd::cgs {

class SymbolResolver {
  public:
    virtual ~SymbolResolver() = default;

    // dlopen with immediate binding (RTLD_NOW); null when the file cannot be opened. The
    // handle is never closed.
    virtual void* openLibrary(const std::string& path) const = 0;
    // RTLD_DEFAULT: every image already loaded into the process.
    virtual void* defaultHandle() const = 0;
    // dlsym; null when the handle has no such name.
    virtual void* findSymbol(void* handle, const std::string& name) const = 0;
};

// The process's dynamic linker.
VD_CGS_EXPORT const SymbolResolver& dynamicLinker();

} // namespace vd::cgs
