#include "kit/workspace/workspace_cache.h"

#include "kit/workspace/file_error.h"

namespace quillmar {

// The stamp is taken before the read: a file replaced in between is read in its newer version
// under the older stamp, and so merely read once more at the next look.
template <typename T, typename Load>
std::shared_ptr<const T> WorkspaceCache::bringUp(Copy<T>& copy, const std::filesystem::path& path,
                                                 Load load) {
  const FileStamp stamp = FileStamp::of(path);
  if (stamp == copy.stamp && (copy.value || copy.damage)) {
    if (copy.damage) std::rethrow_exception(copy.damage);
    return copy.value;
  }
  try {
    T value = load();
    if (!copy.value || !(*copy.value == value)) {
      copy.value = std::make_shared<const T>(std::move(value));
    }
    copy.stamp = stamp;
    copy.damage = nullptr;
    return copy.value;
  } catch (const FileFormatError&) {
    copy = {.stamp = stamp, .damage = std::current_exception()};
    throw;
  } catch (...) {
    copy = {};
    throw;
  }
}

std::shared_ptr<const Workspace> WorkspaceCache::sharedWorkspace() {
  return bringUp(workspace_, store_.workspaceFile(), [&] { return store_.load(); });
}

std::shared_ptr<const StoredPoints> WorkspaceCache::storedPoints() {
  return bringUp(points_, store_.dataFile(), [&] {
    std::optional<DaySums> sums;
    PointTable table = store_.loadPointTable(&sums);
    return StoredPoints(std::move(table), std::move(sums));
  });
}

std::shared_ptr<const EuroRates> WorkspaceCache::sharedRates() {
  return bringUp(rates_, store_.ratesFile(), [&] { return store_.loadRates(); });
}

void WorkspaceCache::forget() {
  workspace_ = {};
  rates_ = {};
  forgetPoints();
}

void WorkspaceCache::forgetPoints() {
  points_ = {};
}

}  // namespace quillmar
