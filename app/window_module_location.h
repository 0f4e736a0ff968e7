#pragma once

// Where the window module may be loaded from: only from where the program is installed, since
// loading a module runs its code. That is beside the executable (a build folder) or in the
// installation's library folder, both found from the executable's own full path; a relative
// path, which would depend on the current folder, yields no place at all. Pure function.

#include <filesystem>
#include <vector>

namespace quillmar {

inline constexpr const char* windowModuleName = "quillmar_window.so";

// The module's candidate paths for the executable at `executable`, in the order to try them.
// `libraryFolder` is the installation's module folder relative to its prefix
// ("lib/quillmar"). None when `executable` is not a full path.
std::vector<std::filesystem::path> windowModuleCandidates(
    const std::filesystem::path& executable, const std::filesystem::path& libraryFolder);

}  // namespace quillmar
