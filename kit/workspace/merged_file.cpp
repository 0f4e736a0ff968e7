#include "kit/workspace/merged_file.h"

#include "kit/workspace/record_json.h"

namespace quillmar {

void MergedFile::append(std::string_view piece) {
  if (pieces_.size() > 1) {
    pieces_.push_back(",");
    ++length_;
  }
  pieces_.push_back(piece);
  length_ += piece.size();
}

void MergedFile::endRun() {
  if (run_.empty()) return;
  append(run_);
  run_ = {};
}

void MergedFile::keep(std::string_view json) {
  // A point right after the run, with one comma between, joins it.
  if (!run_.empty() && run_.end() + 1 == json.begin() && *run_.end() == ',') {
    run_ = {run_.begin(), json.end()};
  } else {
    endRun();
    run_ = json;
    runAt_ = length_ + (pieces_.size() > 1 ? 1 : 0);
  }
  const std::size_t begin = runAt_ + std::size_t(json.begin() - run_.begin());
  spans_.push_back({std::uint32_t(begin), std::uint32_t(begin + json.size())});
}

void MergedFile::drop() {
  endRun();
}

void MergedFile::add(const DataPoint& point) {
  const std::size_t before = added_.size();
  write(writer_, point);
  // The writer puts a comma before every point but the first.
  const std::size_t begin = before + (before == 0 ? 0 : 1);
  addedSpans_.push_back({std::uint32_t(begin), std::uint32_t(added_.size())});
}

void MergedFile::finish() {
  endRun();
  if (!added_.empty()) {
    append(added_);
    const std::size_t at = length_ - added_.size();
    for (const PointSpan& span : addedSpans_) {
      spans_.push_back({std::uint32_t(at + span.begin), std::uint32_t(at + span.end)});
    }
  }
  pieces_.push_back("]");
  ++length_;
}

}  // namespace quillmar
