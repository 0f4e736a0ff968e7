#pragma once

// A JSON document that does not hold the value expected of it, with the key path of the
// offending value: "sites[2].colorIndex is missing". Thrown by every reader of the workspace's
// JSON; the store reports it as a problem of the file it read.

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar {

class DecodeError : public std::runtime_error {
 public:
  // `problem` completes a sentence about the value at `path`: "is missing", "should be a string".
  DecodeError(std::string path, std::string problem);

  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

  // The same problem seen from the enclosing value: `key` or `[index]` goes in front of the path.
  DecodeError withinKey(std::string_view key) const;
  DecodeError withinIndex(std::size_t index) const;

 private:
  std::string path_;
  std::string problem_;
};

}  // namespace quillmar
