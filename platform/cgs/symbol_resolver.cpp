/*
 * Provides the process-wide SymbolResolver backed by dlopen and dlsym. dynamicLinker hands every
 * caller one function-local static instance, built on the first call.
 */
#include "platform/cgs/symbol_resolver.h"

#include <dlfcn.h>

namespace vd::cgs {

namespace {

class DynamicLinker final : public SymbolResolver {
  public:
    void* openLibrary(const std::string& path) const override { return ::dlopen(path.c_str(), RTLD_NOW); }
    void* defaultHandle() const override { return RTLD_DEFAULT; }
    void* findSymbol(void* handle, const std::string& name) const override {
        return ::dlsym(handle, name.c_str());
    }
};

} // namespace

const SymbolResolver& dynamicLinker() {
    static const DynamicLinker linker;
    return linker;
}

} // namespace vd::cgs
