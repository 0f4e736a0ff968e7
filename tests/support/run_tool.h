#pragma once

// Runs a command-line tool from the PATH (gzip, openssl) for tests that check our code against
// an independent implementation. The child sees only PATH.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/child_process.h"

namespace quillmar::testing {

inline std::filesystem::path findTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error(name + " is not on the PATH; scripts/install-deps installs it");
}

// The tool's exit status and output; the child's environment holds only PATH.
inline ChildResult runToolUnchecked(const std::string& name, std::vector<std::string> arguments,
                                    const std::string& input = {}) {
  arguments.insert(arguments.begin(), findTool(name).string());
  const char* path = std::getenv("PATH");
  return runChild(arguments, {{"PATH", path ? path : "/usr/bin:/bin"}}, input);
}

// The tool's standard output; throws with its standard error when it exits with another status.
inline std::string runTool(const std::string& name, std::vector<std::string> arguments,
                           const std::string& input = {}) {
  const ChildResult result = runToolUnchecked(name, std::move(arguments), input);
  if (result.status != 0) throw std::runtime_error(name + " failed: " + result.err);
  return result.out;
}

}  // namespace quillmar::testing
