#include "kit/workspace/private_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace quillmar {

void createPrivateFolders(const std::filesystem::path& folder, std::error_code& error) {
  if (std::filesystem::exists(folder, error) || error) return;
  createPrivateFolders(folder.parent_path(), error);
  if (error) return;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno != EEXIST) error = std::error_code(errno, std::generic_category());
    return;
  }
  if (::chmod(folder.c_str(), 0700) != 0) error = std::error_code(errno, std::generic_category());
}

}  // namespace quillmar
