#pragma once

// Folders readable by their owner alone: the workspace, and the cache made from it, tell which
// sites and apps someone runs.

#include <filesystem>
#include <system_error>

namespace quillmar {

// Creates `folder` and its missing parents with mode 0700, whatever the umask. Folders that
// exist keep their mode. Reports a failure in `error`.
void createPrivateFolders(const std::filesystem::path& folder, std::error_code& error);

}  // namespace quillmar
