#pragma once

// A failure of the file system, described for the user: what could not be done, where, and
// the system's reason, e.g. "Could not write /home/ada/.local/share/Quillmar/data.json: No
// space left on device".

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmar {

class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::filesystem::path& path, std::error_code error)
      : std::runtime_error(action + " " + path.string() + ": " + error.message()), error_(error) {}
  FileError(const std::string& action, const std::filesystem::path& path, int error)
      : FileError(action, path, std::error_code(error, std::generic_category())) {}
  // A refusal of the app's own, with its reason in words.
  FileError(const std::string& action, const std::filesystem::path& path, const std::string& reason)
      : std::runtime_error(action + " " + path.string() + ": " + reason),
        error_(std::make_error_code(std::errc::invalid_argument)) {}

  std::error_code code() const { return error_; }

 private:
  std::error_code error_;
};

}  // namespace quillmar

namespace quillmar {

// A workspace file whose content is not what it should be, e.g. "Could not read
// /home/ada/.local/share/Quillmar/workspace.json: sites[0].colorIndex is missing".
class FileFormatError : public std::runtime_error {
 public:
  FileFormatError(const std::filesystem::path& path, const std::string& problem)
      : std::runtime_error("Could not read " + path.string() + ": " + problem) {}
};

}  // namespace quillmar
