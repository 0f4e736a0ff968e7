// Window mode: loads the window module and hands the process to it.

#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/window_module_entry.h"
#include "app/window_module_location.h"

namespace quillmar {

int runWindowMode(int argc, char** argv) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::vector<std::filesystem::path> candidates =
      error ? std::vector<std::filesystem::path>{}
            : windowModuleCandidates(executable, QUILLMAR_WINDOW_MODULE_DIR);
  std::string problem;
  if (candidates.empty()) {
    // Without its own location the program cannot tell its module from any other file of that
    // name, and the current folder is no place to load code from.
    problem = std::string("the program cannot tell where it is installed (/proc/self/exe: ") +
              (error ? error.message() : "not a full path") + "), so it cannot load " +
              windowModuleName + ".";
  }
  for (const std::filesystem::path& candidate : candidates) {
    if (!std::filesystem::exists(candidate)) continue;
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      problem = ::dlerror();
      break;
    }
    auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, windowEntrySymbol));
    if (!entry) {
      problem = candidate.string() + " has no window entry.";
      break;
    }
    // The module stays loaded for the life of the process.
    return entry(&argc, argv);
  }
  if (problem.empty()) {
    problem = std::string(windowModuleName) + " is not installed: it is neither at " +
              candidates.front().string() + " nor at " + candidates.back().string() + ".";
  }
  std::fprintf(stderr, "Could not start the window: %s\n", problem.c_str());
  return 1;
}

}  // namespace quillmar
