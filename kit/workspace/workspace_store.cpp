#include "kit/workspace/workspace_store.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include <simdjson.h>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/converted_proceeds.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/file_error.h"
#include "kit/workspace/folder_lock.h"
#include "kit/workspace/json_writer.h"
#include "kit/workspace/merged_file.h"
#include "kit/workspace/period.h"
#include "kit/workspace/private_folder.h"
#include "kit/workspace/readable_file.h"
#include "kit/workspace/shown_currencies.h"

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

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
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

PointTable WorkspaceStore::loadPointTable(std::optional<DaySums>* sums) const {
  // Taken before the file's stamp: a stamp older than this by enough vouches for the bytes.
  const std::int64_t stampedAt = nowNanoseconds();
  const std::optional<ReadableFile> file = ReadableFile::open(dataFile());
  if (!file) return {};
  // The index is used when its record of data.json shows the bytes there now, which needs no
  // read of them, or only their hash in small pieces; only when it cannot be used is the file
  // read whole, and the index made is of the bytes read then.
  const OpenDataFile data{.fd = file->fd(), .stamp = file->stamp(), .stampedAt = stampedAt};
  if (index_) {
    if (std::optional<IndexedPoints> points = index_->readTable(data)) {
      if (sums) *sums = std::move(points->sums);
      return std::move(points->table);
    }
  }
  const JsonText text = JsonText::read(*file);
  std::vector<PointSpan> spans;
  PointTable table = withReader([&](JsonReader& reader) {
    return decodeFile(dataFile(),
                      [&] { return PointTable::read(text, reader, index_ ? &spans : nullptr); });
  });
  if (index_) {
    // A file that changed size while it was read is not the one the stamp names.
    const FileStamp stamp = text.bytes().size() == file->size() ? file->stamp() : FileStamp{};
    // Made for the index, the sums are the caller's too.
    DaySums made = DaySums::of(table);
    index_->write(table, spans,
                  {.digest = DataDigest::of(text.bytes()), .stamp = stamp, .stampedAt = stampedAt},
                  &made);
    if (sums) *sums = std::move(made);
  }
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

EuroRates WorkspaceStore::loadRates() const {
  const std::optional<JsonText> text = JsonText::readFile(ratesFile());
  if (!text) return {};
  return ratesFromJSON(text->bytes()).value_or(EuroRates{});
}

void WorkspaceStore::mergeRates(const EuroRates& fresh, int keepDays) {
  std::lock_guard guard(lock_);
  FolderLock folderLock(folder_);
  removeLeftoverTemporaries(ratesFile());
  EuroRates rates = loadRates();
  // The first kept day may need the last rates published before it.
  rates.merge(fresh, Period::lastDays(keepDays + int(kMaxRateAge.count()), clock_).firstKey());
  writeFileAtomically(ratesFile(), ratesJSON(rates));
}

StoredReviews WorkspaceStore::loadReviews() const {
  const std::optional<JsonText> text = JsonText::readFile(reviewsFile());
  if (!text) return {};
  return reviewsFromJSON(text->bytes()).value_or(StoredReviews{});
}

WorkspaceStore::FolderLockHolder WorkspaceStore::lockFolder(
    const std::filesystem::path& file) const {
  auto lock = std::make_unique<FolderLock>(folder_);
  removeLeftoverTemporaries(file);
  return lock;
}

void WorkspaceStore::writeReviews(const StoredReviews& reviews) const {
  writeFileAtomically(reviewsFile(), reviewsJSON(reviews));
}

namespace {

// What a merge takes out of the stored points: every day before `cutoff`, and every point the
// batch gives again (same subject, day and metric).
class Replaced {
 public:
  Replaced(const std::vector<DataPoint>& points, std::string cutoff) : cutoff_(std::move(cutoff)) {
    identities_.reserve(points.size());
    for (const DataPoint& point : points) {
      identities_.insert(PointIdentity::of(point));
      if (earliest_.data() == nullptr || point.day < earliest_) earliest_ = point.day;
    }
  }

  const std::string& cutoff() const { return cutoff_; }
  // Only stored points of the batch's days can be replaced; the older ones need no lookup.
  bool drops(const PointFields& point) const {
    return point.day < cutoff_ || (point.day >= earliest_ &&
                                   identities_.contains({point.subject, point.day, point.metric}));
  }

  // The same question for the rows of `table`, answered with the table's numbers.
  class InTable {
   public:
    InTable(const Replaced& replaced, const PointTable& table)
        : table_(table),
          cutoff_(DayKey::numberOf(replaced.cutoff_)),
          cutoffText_(replaced.cutoff_) {
      for (const PointIdentity& identity : replaced.identities_) {
        // A subject or day the table does not hold is on none of its rows.
        const std::optional<std::uint32_t> subject = table.find(identity.subject);
        std::optional<std::int32_t> day = DayKey::numberOf(identity.day);
        if (!day) {
          if (const auto text = table.find(identity.day)) day = -1 - std::int32_t(*text);
        }
        if (subject && day) {
          keys_.insert(key(*subject, *day, std::uint32_t(identity.metric)));
          // Days held as texts are numbered below zero, and sort apart: with one of them,
          // every row is looked up.
          earliest_ =
              std::min(earliest_, *day < 0 ? std::numeric_limits<std::int32_t>::min() : *day);
        }
      }
    }
    bool drops(const PointTable::Row& row) const {
      // A day key's number sorts as its text does.
      const bool old = row.day >= 0 && cutoff_ ? row.day < *cutoff_ : table_.day(row) < cutoffText_;
      // Only rows of the batch's days can be replaced; the older ones need no lookup.
      return old || (row.day >= earliest_ && keys_.contains(key(row.subject, row.day, row.metric)));
    }

   private:
    static std::uint64_t key(std::uint32_t subject, std::int32_t day, std::uint32_t metric) {
      // Texts number below 2^28 and metrics below 16.
      return std::uint64_t(subject) << 36 | std::uint64_t(metric) << 32 | std::uint32_t(day);
    }
    const PointTable& table_;
    std::optional<std::int32_t> cutoff_;
    std::string_view cutoffText_;
    std::unordered_set<std::uint64_t> keys_;
    std::int32_t earliest_ = std::numeric_limits<std::int32_t>::max();
  };

 private:
  std::string cutoff_;
  std::unordered_set<PointIdentity, PointIdentity::Hash> identities_;
  std::string_view earliest_;
};

// Whether the spans lie in `bytes` as a read of them finds the points: each round an object,
// and together the whole array, with nothing but white space and one comma between two and
// nothing but white space and the brackets round them all. The spans an index holds were made
// from these very bytes; they are checked once more before the merge copies by them.
bool spansFit(std::string_view bytes, const std::vector<PointSpan>& spans) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Only white space and `separator` (once) in [from, to).
  auto gap = [&](std::size_t from, std::size_t to, char separator) {
    bool seen = false;
    for (std::size_t at = from; at < to; ++at) {
      if (bytes[at] == separator && !seen) {
        seen = true;
      } else if (!isSpace(bytes[at])) {
        return false;
      }
    }
    return seen;
  };
  if (spans.empty()) return false;  // an empty list costs nothing to read
  std::size_t after = 0;
  for (const PointSpan& span : spans) {
    if (span.end > bytes.size() || span.begin >= span.end || span.begin < after ||
        bytes[span.begin] != '{' || bytes[span.end - 1] != '}' ||
        !gap(after, span.begin, after == 0 ? '[' : ','))
      return false;
    after = span.end;
  }
  return gap(after, bytes.size(), ']');
}

}  // namespace

void WorkspaceStore::merge(const std::vector<DataPoint>& points, int keepDays) {
  std::lock_guard guard(lock_);
  FolderLock folderLock(folder_);
  removeLeftoverTemporaries(dataFile());
  // Readers write the index without the lock: one of them may lose its write to this, which
  // costs a JSON read later, never a wrong index.
  if (index_) removeLeftoverTemporaries(index_->file());

  const Replaced replaced(points, Period::lastDays(keepDays, clock_).firstKey());
  const std::optional<JsonText> stored = JsonText::readFile(dataFile());
  MergedFile file;
  // The table of the points written, for the index, numbered as a read of the new file would.
  bool indexable = index_.has_value();
  PointTable::Builder table;
  if (indexable) table.reserveForJson(stored ? stored->bytes().size() : 0, points.size());

  // The stored points come from the index when it was made from the stored bytes, which saves
  // reading them again; else from the JSON.
  std::optional<IndexedPoints> indexed;
  if (index_ && stored) indexed = index_->read(DataDigest::of(stored->bytes()));
  if (indexed && spansFit(stored->bytes(), indexed->spans)) {
    const Replaced::InTable drops(replaced, indexed->table);
    const std::span<const PointTable::Row> rows = indexed->table.rows();
    file.reserve(rows.size() + points.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (drops.drops(rows[i])) {
        file.drop();
        continue;
      }
      const PointSpan span = indexed->spans[i];
      file.keep(stored->bytes().substr(span.begin, span.end - span.begin));
      table.add(indexed->table, rows[i]);
    }
  } else {
    visitPoints(stored, [&](const PointFields& point) {
      if (replaced.drops(point)) {
        file.drop();
        return;
      }
      file.keep(point.json);
      if (indexable)
        table.add(point.metric, point.day, point.subject, point.breakdown, point.event,
                  point.value);
    });
  }
  for (const DataPoint& point : points) {
    if (point.day < replaced.cutoff()) continue;
    file.add(point);
    const PointFields fields = PointFields::of(point);
    // A text that is not UTF-8 is written as it stands, and the JSON reader then refuses the
    // file: an index of it would answer where the file cannot.
    indexable = indexable && isUtf8(fields.day) && isUtf8(fields.subject) &&
                isUtf8(fields.breakdown) && isUtf8(fields.event);
    if (indexable)
      table.add(fields.metric, fields.day, fields.subject, fields.breakdown, fields.event,
                fields.value);
  }
  file.finish();
  writeFileAtomically(dataFile(), file.pieces());
  if (indexable) {
    // The file was written just now, too recently for its stamp to vouch for it: the next
    // start hashes it once, and seals the index with its stamp then.
    const std::int64_t stampedAt = nowNanoseconds();
    index_->write(std::move(table).finish(), file.spans(),
                  {.digest = DataDigest::of(file.pieces()),
                   .stamp = FileStamp::of(dataFile()),
                   .stampedAt = stampedAt});
  }
}

Snapshot WorkspaceStore::snapshot(int days,
                                  const std::optional<std::string>& desktopCurrency) const {
  const Workspace workspace = load();
  const std::string cutoff = Period::lastDays(days, clock_).firstKey();
  Snapshot snapshot{.refreshedAt = clock_.now(),
                    .sites = activeSites(workspace),
                    .apps = workspace.apps,
                    .socials = workspace.socials,
                    .dashboards = workspace.dashboards};
  for (const Note& note : workspace.notes) {
    if (note.endDay() >= cutoff) snapshot.notes.push_back(note);
  }
  std::vector<std::string> order;
  for (const Site& site : snapshot.sites) order.push_back(site.id);
  TopOriginsTally origins(std::set<std::string>(order.begin(), order.end()),
                          Period::lastDays(topOriginDays, clock_));
  const Period earning = Period::lastDays(SnapshotProceeds::days, clock_);
  const std::string earnedFrom = earning.firstKey(), earnedTo = earning.lastKey();
  std::vector<DataPoint> proceeds;
  visitPoints([&](const PointFields& point) {
    origins.add(point.day, point.subject, point.metric, point.breakdown, point.value);
    if (point.day >= cutoff && snapshotCarries(point.breakdown))
      snapshot.points.push_back(point.toPoint());
    if (point.metric == Metric::proceeds && point.day >= earnedFrom && point.day <= earnedTo)
      proceeds.push_back(point.toPoint());
  });
  snapshot.origins = origins.result(order);

  if (!proceeds.empty()) {
    const std::string currency = shownCurrency(workspace.settings, desktopCurrency);
    const ConvertedProceeds converted = convertProceeds(proceeds, currency, loadRates());
    SnapshotProceeds money{.currency = currency};
    for (const StoreApp& app : workspace.apps) {
      AppProceedsDays earned{.appID = app.id};
      for (const ProceedsDay& day : converted.days) {
        if (day.subject != app.id) continue;
        earned.days.push_back({.day = day.day, .value = day.value});
        earned.approximate = earned.approximate || day.converted;
      }
      if (!earned.days.empty()) money.apps.push_back(std::move(earned));
    }
    if (!money.apps.empty()) snapshot.proceeds = std::move(money);
  }

  const StoredReviews reviews = loadReviews();
  for (const StoreApp& app : workspace.apps) {
    const auto stored = reviews.apps.find(app.id);
    if (stored == reviews.apps.end() || stored->second.empty()) continue;
    const std::size_t count = std::min(NewestReviews::count, stored->second.size());
    snapshot.reviews.push_back(
        {.appID = app.id,
         .reviews = {stored->second.begin(), stored->second.begin() + std::ptrdiff_t(count)}});
  }
  return snapshot;
}

}  // namespace quillmar
