#include "app/window_module_location.h"

namespace quillmar {

std::vector<std::filesystem::path> windowModuleCandidates(
    const std::filesystem::path& executable, const std::filesystem::path& libraryFolder) {
  if (!executable.is_absolute() || !executable.has_filename()) return {};
  const std::filesystem::path folder = executable.parent_path();
  return {folder / windowModuleName, folder.parent_path() / libraryFolder / windowModuleName};
}

}  // namespace quillmar
