#include "kit/workspace/decode_error.h"

namespace quillmar {

DecodeError::DecodeError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? "the value " + problem : path + " " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

DecodeError DecodeError::withinKey(std::string_view key) const {
  std::string path(key);
  if (!path_.empty() && path_.front() != '[') path.push_back('.');
  return DecodeError(path + path_, problem_);
}

DecodeError DecodeError::withinIndex(std::size_t index) const {
  std::string path = "[" + std::to_string(index) + "]";
  if (!path_.empty() && path_.front() != '[') path.push_back('.');
  return DecodeError(path + path_, problem_);
}

}  // namespace quillmar
