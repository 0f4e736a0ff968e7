#include "kit/system/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace quillmar {
namespace {

[[noreturn]] void unavailable(const std::string& soname, const std::string& role,
                              const char* what) {
  const char* reason = dlerror();
  throw std::runtime_error("The " + role + " library " + soname + " could not be " + what +
                           (reason ? std::string(": ") + reason : std::string(".")));
}

}  // namespace

LoadedLibrary::LoadedLibrary(std::string soname, std::string role)
    : soname_(std::move(soname)),
      role_(std::move(role)),
      handle_(dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) unavailable(soname_, role_, "loaded");
}

void LoadedLibrary::fail(const char* what) const {
  unavailable(soname_, role_, what);
}

void* LoadedLibrary::symbol(const char* name) const {
  void* found = dlsym(handle_, name);
  if (!found) unavailable(soname_, role_, "used");
  return found;
}

}  // namespace quillmar
