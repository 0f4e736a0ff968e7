#include "kit/workspace/point_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/workspace/decode_error.h"
#include "kit/workspace/record_json.h"

namespace quillmar {
namespace {

constexpr std::uint32_t maxEvents = (1u << 28) - 1;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

static_assert(sizeof(PointTable::Row) == 24);

}  // namespace

std::optional<std::int32_t> PointTable::dayNumber(std::string_view day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  std::int32_t number = 0;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(day[i])) return std::nullopt;
    number = number * 10 + (day[i] - '0');
  }
  return number;
}

PointTable PointTable::Builder::finish() && {
  table_.rows_.shrink_to_fit();
  // The views of the last texts point into the caller's buffers, which outlive no build.
  table_.lastSubject_ = table_.lastBreakdown_ = table_.lastEvent_ = {};
  return std::move(table_);
}

PointTable PointTable::read(const JsonText& text, JsonReader& reader) {
  Builder builder;
  // Growing the rows and trimming them once costs less than counting the points first, which
  // takes a second pass over the document.
  readPoints(text, reader, nullptr, [&](const PointFields& point) {
    builder.add(point.metric, point.day, point.subject, point.breakdown, point.event, point.value);
  });
  return std::move(builder).finish();
}

PointTable::PointTable(const std::vector<DataPoint>& points) {
  Builder builder;
  builder.reserve(points.size());
  for (const DataPoint& point : points) {
    builder.add(point.metric, point.day, point.subject, point.breakdown, point.event, point.value);
  }
  *this = std::move(builder).finish();
}

PointTable PointTable::assemble(std::vector<Row> rows, const std::vector<std::string_view>& texts) {
  auto fail = [](const char* problem) { throw DecodeError("", problem); };
  if (texts.size() >= maxEvents) fail("holds too many different texts");
  PointTable table;
  table.numbers_.reserve(texts.size());
  for (const std::string_view text : texts) {
    const auto number = std::uint32_t(table.texts_.size());
    if (!table.numbers_.emplace(table.texts_.emplace_back(text), number).second)
      fail("holds a text twice");
  }
  // `read` numbers the texts in the order the rows first use them: a day that is no day key,
  // the subject, the breakdown, the event.
  std::uint64_t seen = 0;
  auto use = [&](std::uint64_t number) {
    if (number >= texts.size()) fail("refers to a text it does not hold");
    if (number > seen) fail("numbers its texts out of order");
    if (number == seen) ++seen;
  };
  for (const Row& row : rows) {
    if (row.metric >= EnumCases<Metric>::table.size()) fail("holds an unknown metric");
    if (row.day < 0) {
      const auto number = std::uint64_t(-1 - std::int64_t(row.day));
      use(number);
      // A day key is always held as its number.
      if (dayNumber(texts[number])) fail("holds a day key as a text");
    } else if (row.day > 99999999) {
      fail("holds a day number of more than eight digits");
    }
    use(row.subject);
    if (row.breakdown != 0) use(std::uint64_t(row.breakdown) - 1);
    if (row.event != 0) use(std::uint64_t(row.event) - 1);
    if (!std::isfinite(row.value)) fail("holds a value that is not a finite number");
  }
  if (seen != texts.size()) fail("holds a text no point uses");
  table.rows_ = std::move(rows);
  return table;
}

std::uint32_t PointTable::intern(std::string_view text) {
  if (const auto found = numbers_.find(text); found != numbers_.end()) return found->second;
  const auto number = std::uint32_t(texts_.size());
  numbers_.emplace(texts_.emplace_back(text), number);
  return number;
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
  if (const auto number = dayNumber(day)) {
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
  const auto found = numbers_.find(text);
  if (found == numbers_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string_view> PointTable::breakdown(const Row& row) const {
  if (row.breakdown == 0) return std::nullopt;
  return texts_[row.breakdown - 1];
}

std::optional<std::string_view> PointTable::event(const Row& row) const {
  if (row.event == 0) return std::nullopt;
  return texts_[row.event - 1];
}

std::string PointTable::day(const Row& row) const {
  if (row.day < 0) return texts_[std::size_t(-1 - row.day)];
  char text[16];
  const int n = row.day;
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", n / 10000, n / 100 % 100, n % 100);
  return std::string(text, 10);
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
  points.reserve(rows_.size());
  for (const Row& row : rows_) points.push_back(point(row));
  return points;
}

bool PointTable::operator==(const PointTable& other) const {
  auto same = [](const Row& a, const Row& b) {
    return a.value == b.value && a.day == b.day && a.subject == b.subject &&
           a.breakdown == b.breakdown && a.event == b.event && a.metric == b.metric;
  };
  return std::equal(rows_.begin(), rows_.end(), other.rows_.begin(), other.rows_.end(), same) &&
         texts_ == other.texts_;
}

std::size_t PointTable::memoryBytes() const {
  std::size_t bytes = sizeof(*this) + rows_.capacity() * sizeof(Row);
  for (const std::string& text : texts_) {
    bytes += sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
  }
  // A node per text and a bucket array, as the standard library lays out the index.
  bytes += numbers_.size() * (sizeof(void*) + sizeof(std::string_view) + 16) +
           numbers_.bucket_count() * sizeof(void*);
  return bytes;
}

}  // namespace quillmar
