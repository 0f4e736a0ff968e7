#include "app/model/workspace_reading.h"

#include "kit/workspace/file_error.h"

namespace quillmar {
namespace {

// Reads one file with `load` unless its stamp is the one seen; updates `stamp` and `problem`
// as the header says and returns the value when it was read.
template <typename Load>
auto readIfChanged(FileStamp& stamp, const std::optional<FileStamp>& seen,
                   std::optional<std::string>& problem, Load load)
    -> std::optional<decltype(load())> {
  if (seen && stamp == *seen) return std::nullopt;
  try {
    auto value = load();
    problem.emplace();
    return value;
  } catch (const FileFormatError& error) {
    // Damaged content: keep the new stamp, so the file is read again only once replaced.
    problem = error.what();
  } catch (const std::exception& error) {
    stamp = seen.value_or(FileStamp{});
    problem = error.what();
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
                    reading.workspaceProblem, [&] { return store.load(); });
  reading.points =
      readIfChanged(reading.stamps.data, seen ? std::optional(seen->data) : std::nullopt,
                    reading.dataProblem, [&] { return store.loadPoints(); });
  if (reading.points) reading.totals.emplace(*reading.points);
  return reading;
}

}  // namespace quillmar
