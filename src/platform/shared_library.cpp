#include "platform/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::string name) : name_(std::move(name)) {
    // Every function now, so a library too old for us fails here and not in the middle of play;
    // local, so its names never stand in for another library's.
    handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : name_ + ": cannot be opened";
    }
}

void* SharedLibrary::Find(const char* symbol) {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (!address && error_.empty()) error_ = name_ + ": no function " + symbol;
    return address;
}

}  // namespace engine
