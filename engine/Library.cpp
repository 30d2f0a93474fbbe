/*
 * Wraps dlopen and dlsym, recording a failure as text for error() instead of throwing.
 */
#include "engine/Library.h"

#include <dlfcn.h>

#include <utility>

namespace engine {

Library::Library(std::string soname) : soname_(std::move(soname)) {
    // RTLD_NOW resolves undefined functions here, so a library with unmet needs fails at opening,
    // not at a later call.
    handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        openError_ = why ? why : "not found";
    }
}

std::string Library::error() const {
    if (!handle_) return soname_ + " cannot be loaded (" + openError_ + ")";
    if (!missing_.empty()) return soname_ + " has no " + missing_;
    return {};
}

void* Library::Symbol(const char* symbol) {
    if (!handle_) return nullptr;
    void* f = ::dlsym(handle_, symbol);
    if (!f && missing_.empty()) missing_ = symbol;
    return f;
}

}  // namespace engine
