#include "app/model/workspace_reading.h"

#include "kit/workspace/file_error.h"

namespace quillmar {
namespace {

// Reads one file with `load` unless its stamp is the one seen; updates `stamp` as the header
// says and returns the value when it was read.
template <typename Load>
auto readIfChanged(FileStamp& stamp, const std::optional<FileStamp>& seen, Load load)
    -> std::optional<decltype(load())> {
  if (seen && stamp == *seen) return std::nullopt;
  try {
    return load();
  } catch (const FileFormatError&) {
    // Damaged content: keep the new stamp, so the file is read again only once replaced.
  } catch (const std::exception&) {
    stamp = seen.value_or(FileStamp{});
  }
  return std::nullopt;
}

}  // namespace

WorkspaceReading readWorkspace(const WorkspaceStore& store,
                               const std::optional<FolderStamps>& seen) {
  // Stamps first, content second: a file replaced in between is read in its newer version
  // under the older stamp, so it is merely read once more at the next look.
  WorkspaceReading reading{.stamps = FolderStamps::of(store)};
  reading.workspace =
      readIfChanged(reading.stamps.workspace, seen ? std::optional(seen->workspace) : std::nullopt,
                    [&] { return store.load(); });
  reading.points =
      readIfChanged(reading.stamps.data, seen ? std::optional(seen->data) : std::nullopt,
                    [&] { return store.loadPoints(); });
  if (reading.points) reading.totals.emplace(*reading.points);
  return reading;
}

}  // namespace quillmar
