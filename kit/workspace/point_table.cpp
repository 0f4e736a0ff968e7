#include "kit/workspace/point_table.h"

#include <algorithm>
#include <cmath>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "kit/workspace/day_key.h"
#include "kit/workspace/decode_error.h"
#include "kit/workspace/record_json.h"

namespace quillmar {
namespace {

constexpr std::uint32_t maxEvents = (1u << 28) - 1;

// The length of the shortest point a data.json can hold: {"day":"","subject":"","metric":
// "rating","value":0} and the comma after it.
constexpr std::size_t shortestPoint = 50;

static_assert(sizeof(PointTable::Row) == 24);

std::uint64_t hashOf(std::string_view text) {
  return XXH3_64bits(text.data(), text.size());
}

std::uint64_t slotFor(std::uint64_t hash, std::uint32_t number) {
  return (hash & 0xffffffff00000000) | (std::uint64_t(number) + 1);
}

}  // namespace

void PointTable::Builder::reserveForJson(std::size_t bytes, std::size_t more) {
  reserve(bytes / shortestPoint + 1 + more);
}

PointTable PointTable::Builder::finish() && {
  // The room reserved and not filled stays: it was never written, so it holds no memory, and
  // trimming it would copy every row.
  // The views of the last texts point into the caller's buffers, which outlive no build.
  table_.lastSubject_ = table_.lastBreakdown_ = table_.lastEvent_ = {};
  return std::move(table_);
}

PointTable PointTable::read(const JsonText& text, JsonReader& reader,
                            std::vector<PointSpan>* spans) {
  Builder builder;
  // Room enough from the start saves copying the rows while they grow. (Counting the points
  // first takes a second pass over the document.)
  builder.reserveForJson(text.bytes().size());
  const char* start = text.bytes().data();
  if (text.bytes().size() > UINT32_MAX) spans = nullptr;
  if (spans) spans->clear();
  readPoints(text, reader, nullptr, [&](const PointFields& point) {
    builder.add(point.metric, point.day, point.subject, point.breakdown, point.event, point.value);
    if (spans) {
      spans->push_back({std::uint32_t(point.json.data() - start),
                        std::uint32_t(point.json.data() + point.json.size() - start)});
    }
  });
  return std::move(builder).finish();
}

void PointTable::Builder::add(const PointTable& from, const Row& row) {
  if (&from != from_) {
    from_ = &from;
    numbers_.assign(from.textCount(), 0);
  }
  auto number = [&](std::uint32_t text) {
    std::uint32_t& known = numbers_[text];
    if (known == 0) known = 1 + table_.intern(from.texts_[text]);
    return known - 1;
  };
  // The texts are numbered in the order `add` numbers a point's: day, subject, breakdown, event.
  Row added = row;
  if (row.day < 0) added.day = -1 - std::int32_t(number(std::uint32_t(-1 - row.day)));
  added.subject = number(row.subject);
  if (row.breakdown != 0) added.breakdown = 1 + number(row.breakdown - 1);
  if (row.event != 0) {
    const std::uint32_t event = number(row.event - 1);
    if (event >= maxEvents) throw DecodeError("", "holds too many different texts");
    added.event = 1 + event;
  }
  table_.rows_.push_back(added);
}

PointTable::PointTable(const std::vector<DataPoint>& points) {
  Builder builder;
  builder.reserve(points.size());
  for (const DataPoint& point : points) {
    builder.add(point.metric, point.day, point.subject, point.breakdown, point.event, point.value);
  }
  *this = std::move(builder).finish();
}

PointTable PointTable::withTexts(const std::vector<std::string_view>& texts, Checks checks) {
  if (texts.size() >= maxEvents) throw DecodeError("", "holds too many different texts");
  PointTable table;
  table.texts_.reserve(texts.size());
  for (const std::string_view text : texts) {
    if (table.addText(text)) continue;
    if (checks == Checks::all) throw DecodeError("", "holds a text twice");
    // Numbered all the same, so that every number below the count names a text; `find` gives
    // the first.
    table.texts_.emplace_back(text);
  }
  return table;
}

void PointTable::checkRows(std::span<const Row> rows, const std::vector<std::string_view>& texts,
                           Checks checks) {
  auto fail = [](const char* problem) { throw DecodeError("", problem); };
  const bool all = checks == Checks::all;
  // `read` numbers the texts in the order the rows first use them: a day that is no day key,
  // the subject, the breakdown, the event.
  std::uint64_t seen = 0;
  auto use = [&](std::uint64_t number) {
    if (number >= texts.size()) fail("refers to a text it does not hold");
    if (!all) return;
    if (number > seen) fail("numbers its texts out of order");
    if (number == seen) ++seen;
  };
  for (const Row& row : rows) {
    if (row.metric >= EnumCases<Metric>::table.size()) fail("holds an unknown metric");
    if (row.day < 0) {
      const auto number = std::uint64_t(-1 - std::int64_t(row.day));
      use(number);
      // A day key is always held as its number.
      if (all && DayKey::numberOf(texts[number])) fail("holds a day key as a text");
    } else if (row.day > 99999999) {
      fail("holds a day number of more than eight digits");
    }
    use(row.subject);
    if (row.breakdown != 0) use(std::uint64_t(row.breakdown) - 1);
    if (row.event != 0) use(std::uint64_t(row.event) - 1);
    if (all && !std::isfinite(row.value)) fail("holds a value that is not a finite number");
  }
  if (all && seen != texts.size()) fail("holds a text no point uses");
}

PointTable PointTable::assemble(std::vector<Row> rows, const std::vector<std::string_view>& texts,
                                Checks checks) {
  PointTable table = withTexts(texts, checks);
  checkRows(rows, texts, checks);
  table.rows_ = std::move(rows);
  return table;
}

PointTable PointTable::assemble(std::span<const Row> rows, std::shared_ptr<const void> owner,
                                const std::vector<std::string_view>& texts, Checks checks) {
  PointTable table = withTexts(texts, checks);
  checkRows(rows, texts, checks);
  table.lentRows_ = rows;
  table.lent_ = std::move(owner);
  return table;
}

std::size_t PointTable::slotOf(std::string_view text, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) return at;
    if ((slot ^ hash) >> 32 == 0 && texts_[std::uint32_t(slot) - 1] == text) return at;
  }
}

bool PointTable::addText(std::string_view text) {
  // Kept at most half full, growing before the slots run short.
  if (2 * (texts_.size() + 1) > slots_.size()) {
    std::vector<std::uint64_t> slots(std::max<std::size_t>(64, 2 * slots_.size()), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number = 0; number < texts_.size(); ++number) {
      const std::uint64_t hash = hashOf(texts_[number]);
      std::size_t at = std::size_t(hash) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = slotFor(hash, number);
    }
    slots_ = std::move(slots);
  }
  const std::uint64_t hash = hashOf(text);
  const std::size_t at = slotOf(text, hash);
  if (slots_[at] != 0) return false;
  slots_[at] = slotFor(hash, std::uint32_t(texts_.size()));
  texts_.emplace_back(text);
  return true;
}

std::uint32_t PointTable::intern(std::string_view text) {
  if (const std::optional<std::uint32_t> number = find(text)) return *number;
  addText(text);
  return std::uint32_t(texts_.size() - 1);
}

void PointTable::add(Metric metric, std::string_view day, std::string_view subject,
                     std::optional<std::string_view> breakdown,
                     std::optional<std::string_view> event, double value) {
  auto cached = [this](Last& last, std::string_view text) {
    if (last.text.data() == nullptr || last.text != text) last = {text, intern(text)};
    return last.number;
  };
  Row row;
  row.value = value;
  row.metric = std::uint32_t(metric);
  if (const auto number = DayKey::numberOf(day)) {
    row.day = *number;
  } else {
    row.day = -1 - std::int32_t(intern(day));
  }
  row.subject = cached(lastSubject_, subject);
  row.breakdown = breakdown ? 1 + cached(lastBreakdown_, *breakdown) : 0;
  if (event) {
    const std::uint32_t number = cached(lastEvent_, *event);
    if (number >= maxEvents) throw DecodeError("", "holds too many different texts");
    row.event = 1 + number;
  }
  rows_.push_back(row);
}

std::optional<std::uint32_t> PointTable::find(std::string_view text) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint64_t slot = slots_[slotOf(text, hashOf(text))];
  if (slot == 0) return std::nullopt;
  return std::uint32_t(slot) - 1;
}

std::optional<std::string_view> PointTable::breakdown(const Row& row) const {
  if (row.breakdown == 0) return std::nullopt;
  return texts_[row.breakdown - 1];
}

std::optional<std::string_view> PointTable::event(const Row& row) const {
  if (row.event == 0) return std::nullopt;
  return texts_[row.event - 1];
}

std::string PointTable::day(std::int32_t day) const {
  if (day < 0) return texts_[std::size_t(-1 - day)];
  return DayKey::textOf(day);
}

DataPoint PointTable::point(const Row& row) const {
  auto copy = [](std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
  };
  return DataPoint{.day = day(row),
                   .subject = std::string(subject(row)),
                   .metric = metric(row),
                   .breakdown = copy(breakdown(row)),
                   .event = copy(event(row)),
                   .value = row.value};
}

std::vector<DataPoint> PointTable::points() const {
  std::vector<DataPoint> points;
  points.reserve(size());
  for (const Row& row : rows()) points.push_back(point(row));
  return points;
}

bool PointTable::operator==(const PointTable& other) const {
  auto same = [](const Row& a, const Row& b) {
    return a.value == b.value && a.day == b.day && a.subject == b.subject &&
           a.breakdown == b.breakdown && a.event == b.event && a.metric == b.metric;
  };
  const std::span<const Row> mine = rows(), theirs = other.rows();
  return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(), same) &&
         texts_ == other.texts_;
}

std::size_t PointTable::memoryBytes() const {
  // Lent rows are counted too: a mapped file's pages are memory the table holds.
  std::size_t bytes = sizeof(*this) + size() * sizeof(Row) +
                      texts_.capacity() * sizeof(std::string) +
                      slots_.capacity() * sizeof(std::uint64_t);
  for (const std::string& text : texts_) {
    if (text.capacity() > 15) bytes += text.capacity() + 1;  // longer than fits in place
  }
  return bytes;
}

}  // namespace quillmar
