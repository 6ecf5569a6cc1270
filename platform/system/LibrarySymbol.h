#pragma once

#include <dlfcn.h>

namespace engine {

/// Points `function` at `name` in a library opened with dlopen; false if it has no such symbol.
template <typename Function>
bool FindLibrarySymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace engine
