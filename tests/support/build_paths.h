#pragma once

// Where the build put the programs under test and where the sources are. The paths are compiled
// into build_paths.cpp alone, so that every other test file compiles the same in any checkout
// and the compiler cache can share it between them.

#include <filesystem>

namespace quillmar::testing {

// build/quillmar, the program under test.
const char* quillmarExecutable();
// build/render_window, the window's screen renderer (window builds only).
const char* renderWindowExecutable();
// The root of the source tree.
std::filesystem::path sourceDir();

}  // namespace quillmar::testing
