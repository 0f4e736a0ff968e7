#include "kit/agent/line_framer.h"

#include <algorithm>

namespace quillmar {

void LineFramer::feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    line_.append(piece.substr(0, maxLine_ - std::min(maxLine_, line_.size())));
    if (end == std::string_view::npos) return;
    if (!line_.empty()) onLine(line_);
    line_.clear();
    bytes.remove_prefix(end + 1);
  }
}

void LineFramer::finish(const std::function<void(std::string_view)>& onLine) {
  if (!line_.empty()) onLine(line_);
  line_.clear();
}

}  // namespace quillmar
