#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& soname, std::string* error) {
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* text = dlerror();
    if (error != nullptr) *error = text != nullptr ? text : "cannot load " + soname;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, soname));
}

// Never closed: the library's own threads or handlers may outlive our objects, and the
// process ends soon after the last user anyway.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::Symbol(const char* name, std::string* error) const {
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr && error != nullptr) *error = soname_ + ": no symbol " + name;
  return address;
}

}  // namespace engine
