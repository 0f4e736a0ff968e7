#include "kit/agent/workspace_cache.h"

namespace quillmar {
namespace {

// Brings `copy` up to the file at `path`, reading it with `load` when its stamp changed. The
// stamp is taken before the read: a file replaced in between is read in its newer version
// under the older stamp, and so merely read once more at the next look.
template <typename Copy, typename Load>
bool refresh(Copy& copy, const std::filesystem::path& path, Load load) {
  const FileStamp stamp = FileStamp::of(path);
  if (copy.value && stamp == copy.stamp) return false;
  copy.value.reset();
  copy.value.emplace(load());
  copy.stamp = stamp;
  return true;
}

}  // namespace

const Workspace& WorkspaceCache::workspace() {
  refresh(workspace_, store_.workspaceFile(), [&] { return store_.load(); });
  return *workspace_.value;
}

const PointTable& WorkspaceCache::points() {
  if (refresh(points_, store_.dataFile(), [&] {
        totals_.reset();
        return store_.loadPointTable();
      })) {
    totals_.reset();
  }
  return *points_.value;
}

const DailyTotals& WorkspaceCache::totals() {
  const PointTable& table = points();
  if (!totals_) totals_.emplace(table);
  return *totals_;
}

void WorkspaceCache::forget() {
  workspace_.value.reset();
  forgetPoints();
}

void WorkspaceCache::forgetPoints() {
  points_.value.reset();
  totals_.reset();
}

}  // namespace quillmar
