#include "kit/workspace/workspace_store.h"

#include <cstdlib>
#include <unordered_set>

#include <simdjson.h>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/file_error.h"
#include "kit/workspace/folder_lock.h"
#include "kit/workspace/json_writer.h"
#include "kit/workspace/private_folder.h"

namespace quillmar {
namespace {

// Runs `decode`, reporting a malformed document as a problem of the file at `path`.
template <typename Decode>
auto decodeFile(const std::filesystem::path& path, Decode decode) {
  try {
    return decode();
  } catch (const DecodeError& error) {
    throw FileFormatError(path, error.what());
  }
}

bool isUtf8(std::optional<std::string_view> text) {
  return !text || simdjson::validate_utf8(text->data(), text->size());
}

}  // namespace

std::filesystem::path WorkspaceStore::defaultFolder(
    const std::map<std::string, std::string>& environment) {
  auto variable = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional(found->second);
  };
  if (auto folder = variable("QUILLMAR_WORKSPACE")) return *folder;
  if (auto data = variable("XDG_DATA_HOME"); data && std::filesystem::path(*data).is_absolute()) {
    return std::filesystem::path(*data) / "Quillmar";
  }
  return std::filesystem::path(variable("HOME").value_or("")) / ".local/share/Quillmar";
}

std::filesystem::path WorkspaceStore::defaultFolder() {
  std::map<std::string, std::string> environment;
  for (const char* name : {"QUILLMAR_WORKSPACE", "XDG_DATA_HOME", "HOME"}) {
    if (const char* value = std::getenv(name)) environment[name] = value;
  }
  return defaultFolder(environment);
}

WorkspaceStore::WorkspaceStore(std::filesystem::path folder, Clock clock)
    : WorkspaceStore(folder, std::move(clock), PointIndex::defaultFile(folder)) {}

WorkspaceStore::WorkspaceStore(std::filesystem::path folder, Clock clock,
                               std::optional<std::filesystem::path> indexFile)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  // A relative folder would depend on where the process happens to start (an agent host's
  // working folder, or no HOME at all), so every start might see a different workspace.
  if (!folder_.is_absolute()) {
    throw FileError("Could not use the folder", folder_,
                    "the workspace folder must be a full path starting with /");
  }
  std::error_code error;
  createPrivateFolders(folder_, error);
  if (error) throw FileError("Could not create the folder", folder_, error);
  if (!std::filesystem::is_directory(folder_, error)) {
    throw FileError("Could not use the folder", folder_,
                    error ? error : std::make_error_code(std::errc::not_a_directory));
  }
  if (indexFile) index_.emplace(std::move(*indexFile));
}

Workspace WorkspaceStore::load() const {
  const std::optional<JsonText> text = JsonText::readFile(workspaceFile());
  if (!text) return Workspace{};
  return withReader([&](JsonReader& reader) {
    return decodeFile(workspaceFile(), [&] { return decodeWorkspace(*text, reader); });
  });
}

std::vector<DataPoint> WorkspaceStore::loadPoints() const {
  const std::optional<JsonText> text = JsonText::readFile(dataFile());
  if (!text) return {};
  return withReader([&](JsonReader& reader) {
    return decodeFile(dataFile(), [&] {
      std::vector<DataPoint> points;
      readPoints(
          *text, reader, [&](std::size_t count) { points.reserve(count); },
          [&](const PointFields& point) { points.push_back(point.toPoint()); });
      return points;
    });
  });
}

PointTable WorkspaceStore::loadPointTable() const {
  // The file is hashed as it is read in pieces, which costs no memory of its size; only when
  // the index cannot be used is it read whole, and the index made is of the bytes read then.
  if (index_) {
    if (const std::optional<DataDigest> digest = DataDigest::ofFile(dataFile())) {
      if (std::optional<PointTable> table = index_->read(*digest)) return std::move(*table);
    }
  }
  const std::optional<JsonText> text = JsonText::readFile(dataFile());
  if (!text) return {};
  PointTable table = withReader([&](JsonReader& reader) {
    return decodeFile(dataFile(), [&] { return PointTable::read(*text, reader); });
  });
  if (index_) index_->write(table, DataDigest::of(text->bytes()));
  return table;
}

void WorkspaceStore::visitPoints(const std::function<void(const PointFields&)>& visit) const {
  visitPoints(JsonText::readFile(dataFile()), visit);
}

void WorkspaceStore::visitPoints(const std::optional<JsonText>& text,
                                 const std::function<void(const PointFields&)>& visit) const {
  if (!text) return;
  withReader([&](JsonReader& reader) {
    decodeFile(dataFile(), [&] {
      readPoints(*text, reader, nullptr, visit);
      return true;
    });
    return true;
  });
}

Workspace WorkspaceStore::update(const std::function<void(Workspace&)>& change) {
  std::lock_guard guard(lock_);
  FolderLock folderLock(folder_);
  removeLeftoverTemporaries(workspaceFile());
  Workspace workspace = load();
  change(workspace);
  writeFileAtomically(workspaceFile(), encodeJSON(workspace));
  return workspace;
}

void WorkspaceStore::merge(const std::vector<DataPoint>& points, int keepDays) {
  std::lock_guard guard(lock_);
  FolderLock folderLock(folder_);
  removeLeftoverTemporaries(dataFile());
  // Readers write the index without the lock: one of them may lose its write to this, which
  // costs a JSON read later, never a wrong index.
  if (index_) removeLeftoverTemporaries(index_->file());

  std::unordered_set<PointIdentity, PointIdentity::Hash> replaced;
  replaced.reserve(points.size());
  // Only stored points of the batch's days can be replaced; the older ones need no lookup.
  std::string_view earliest;
  for (const DataPoint& point : points) {
    replaced.insert(PointIdentity::of(point));
    if (earliest.data() == nullptr || point.day < earliest) earliest = point.day;
  }
  const std::string cutoff = DayKey::cutoff(keepDays, clock_.now(), clock_.calendar());

  // The new file is written in pieces from where they lie: the stored points that stay, each
  // run of neighbours as one piece of the stored text, and the new points after them.
  const std::optional<JsonText> stored = JsonText::readFile(dataFile());
  std::vector<std::string_view> pieces{"["};
  std::string_view run;
  auto endRun = [&] {
    if (run.empty()) return;
    if (pieces.size() > 1) pieces.push_back(",");
    pieces.push_back(run);
    run = {};
  };
  // The table of the points written, for the index, numbered as a read of the new file would.
  bool indexable = index_.has_value();
  PointTable::Builder table;
  if (indexable) table.reserveForJson(stored ? stored->bytes().size() : 0, points.size());
  auto keep = [&](const PointFields& point) {
    if (indexable)
      table.add(point.metric, point.day, point.subject, point.breakdown, point.event, point.value);
  };
  visitPoints(stored, [&](const PointFields& point) {
    if (point.day < cutoff ||
        (point.day >= earliest && replaced.contains({point.subject, point.day, point.metric}))) {
      endRun();
      return;
    }
    keep(point);
    if (!run.empty() && run.end() + 1 == point.json.begin() && *run.end() == ',') {
      run = {run.begin(), point.json.end()};
    } else {
      endRun();
      run = point.json;
    }
  });
  endRun();
  std::string added;
  JsonWriter writer(added);
  for (const DataPoint& point : points) {
    if (point.day < cutoff) continue;
    write(writer, point);
    const PointFields fields = PointFields::of(point);
    // A text that is not UTF-8 is written as it stands, and the JSON reader then refuses the
    // file: an index of it would answer where the file cannot.
    indexable = indexable && isUtf8(fields.day) && isUtf8(fields.subject) &&
                isUtf8(fields.breakdown) && isUtf8(fields.event);
    keep(fields);
  }
  if (!added.empty()) {
    if (pieces.size() > 1) pieces.push_back(",");
    pieces.push_back(added);
  }
  pieces.push_back("]");
  writeFileAtomically(dataFile(), pieces);
  if (indexable) index_->write(std::move(table).finish(), DataDigest::of(pieces));
}

Snapshot WorkspaceStore::snapshot(int days) const {
  const Workspace workspace = load();
  const std::string cutoff = DayKey::cutoff(days, clock_.now(), clock_.calendar());
  Snapshot snapshot{.refreshedAt = clock_.now(),
                    .sites = activeSites(workspace),
                    .apps = workspace.apps,
                    .socials = workspace.socials,
                    .dashboards = workspace.dashboards};
  visitPoints([&](const PointFields& point) {
    if (point.day >= cutoff) snapshot.points.push_back(point.toPoint());
  });
  return snapshot;
}

}  // namespace quillmar
