#include "kit/workspace/workspace_store.h"

#include <cstdlib>
#include <unordered_set>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/file_error.h"
#include "kit/workspace/folder_lock.h"
#include "kit/workspace/json_writer.h"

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

// The merge identity of a point (subject, day, metric) without building its key string.
struct PointIdentity {
  std::string_view subject;
  std::string_view day;
  Metric metric;
  bool operator==(const PointIdentity&) const = default;
};

struct PointIdentityHash {
  std::size_t operator()(const PointIdentity& identity) const noexcept {
    const std::hash<std::string_view> hash;
    return hash(identity.subject) * 31 + hash(identity.day) * 7 + std::size_t(identity.metric);
  }
};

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
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) throw FileError("Could not create the folder", folder_, error);
  if (!std::filesystem::is_directory(folder_, error)) {
    throw FileError("Could not use the folder", folder_,
                    error ? error : std::make_error_code(std::errc::not_a_directory));
  }
}

Workspace WorkspaceStore::load() const {
  const std::optional<JsonText> text = JsonText::readFile(workspaceFile());
  if (!text) return Workspace{};
  return withReader([&](JsonReader& reader) {
    return decodeFile(workspaceFile(), [&] { return reader.workspace(*text); });
  });
}

std::vector<DataPoint> WorkspaceStore::loadPoints() const {
  const std::optional<JsonText> text = JsonText::readFile(dataFile());
  if (!text) return {};
  return withReader([&](JsonReader& reader) {
    return decodeFile(dataFile(), [&] { return reader.points(*text); });
  });
}

void WorkspaceStore::visitPoints(const std::function<void(const PointFields&)>& visit) const {
  visitPoints(JsonText::readFile(dataFile()), visit);
}

void WorkspaceStore::visitPoints(const std::optional<JsonText>& text,
                                 const std::function<void(const PointFields&)>& visit) const {
  if (!text) return;
  withReader([&](JsonReader& reader) {
    decodeFile(dataFile(), [&] {
      reader.forEachPoint(*text, visit);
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

  std::unordered_set<PointIdentity, PointIdentityHash> replaced;
  replaced.reserve(points.size());
  for (const DataPoint& point : points) replaced.insert({point.subject, point.day, point.metric});
  const std::string cutoff = DayKey::cutoff(keepDays, clock_.now(), clock_.calendar());

  const std::optional<JsonText> stored = JsonText::readFile(dataFile());
  std::string out;
  out.reserve((stored ? stored->bytes().size() : 0) + points.size() * 128 + 2);
  JsonWriter writer(out);
  writer.beginArray();
  visitPoints(stored, [&](const PointFields& point) {
    if (point.day < cutoff || replaced.contains({point.subject, point.day, point.metric})) return;
    write(writer, point);
  });
  for (const DataPoint& point : points) {
    if (point.day >= cutoff) write(writer, point);
  }
  writer.endArray();
  writeFileAtomically(dataFile(), out);
}

Snapshot WorkspaceStore::snapshot(int days) const {
  const Workspace workspace = load();
  const std::string cutoff = DayKey::cutoff(days, clock_.now(), clock_.calendar());
  Snapshot snapshot{.refreshedAt = clock_.now(),
                    .apps = workspace.apps,
                    .socials = workspace.socials,
                    .dashboards = workspace.dashboards};
  for (const Site& site : workspace.sites) {
    if (!site.archived) snapshot.sites.push_back(site);
  }
  visitPoints([&](const PointFields& point) {
    if (point.day >= cutoff) snapshot.points.push_back(point.toPoint());
  });
  return snapshot;
}

}  // namespace quillmar
