// Window mode: loads the window module and hands the process to it.

#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/window_module_entry.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;

constexpr const char* moduleName = "quillmar_window.so";

// The module beside the executable (a build folder), then in the library folder of the
// installation the executable belongs to.
std::array<fs::path, 2> moduleCandidates() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = error ? fs::path(".") : executable.parent_path();
  return {folder / moduleName,
          folder.parent_path() / QUILLMAR_WINDOW_MODULE_DIR / moduleName};
}

}  // namespace

int runWindowMode(int argc, char** argv) {
  std::string problems;
  for (const fs::path& candidate : moduleCandidates()) {
    if (!fs::exists(candidate)) continue;
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      problems = ::dlerror();
      break;
    }
    auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, windowEntrySymbol));
    if (!entry) {
      problems = candidate.string() + " has no window entry.";
      break;
    }
    // The module stays loaded for the life of the process.
    return entry(&argc, argv);
  }
  if (problems.empty()) problems = std::string(moduleName) + " is not installed.";
  std::fprintf(stderr, "Could not start the window: %s\n", problems.c_str());
  return 1;
}

}  // namespace quillmar
