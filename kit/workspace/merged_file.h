#pragma once

// The new data.json of a merge, laid out in pieces to be written from where they lie: "[", the
// stored points that stay, each run of neighbours one piece of the stored text, the new points
// written out, and "]", with commas between. It also notes where each point lies in the new
// file, for the point index.

#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/json_writer.h"
#include "kit/workspace/point_table.h"

namespace quillmar {

class MergedFile {
 public:
  MergedFile() = default;
  MergedFile(const MergedFile&) = delete;
  MergedFile& operator=(const MergedFile&) = delete;

  // Room for the spans of `points` points.
  void reserve(std::size_t points) { spans_.reserve(points); }
  // The stored points in their order: `json`, a point's object in the stored text, which must
  // outlive this, is kept; a point left out is dropped.
  void keep(std::string_view json);
  void drop();
  // A new point, after every stored one. Throws EncodeError for a value JSON cannot hold.
  void add(const DataPoint& point);

  // The file's pieces, and each point's span in the file (kept points first, in order, then the
  // new ones); valid while this lasts, and only after `finish`.
  void finish();
  const std::vector<std::string_view>& pieces() const { return pieces_; }
  const std::vector<PointSpan>& spans() const { return spans_; }

 private:
  void endRun();
  void append(std::string_view piece);

  std::vector<std::string_view> pieces_{"["};
  std::size_t length_ = 1;  // of the pieces so far
  std::string_view run_;    // the stored points kept last, not yet a piece
  std::size_t runAt_ = 0;   // where the run will lie in the file
  std::vector<PointSpan> spans_;
  std::string added_;  // the new points, with commas between
  JsonWriter writer_{added_};
  std::vector<PointSpan> addedSpans_;  // within added_
};

}  // namespace quillmar
