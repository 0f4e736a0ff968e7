#pragma once

// The stored points in a compact form, for keeping a whole data.json in memory: 24 bytes a
// point, every subject, breakdown label and event name held once and referred to by number,
// and a day key held as its number (DayKey: 2025-03-14 as 20250314, which sorts as the
// text does). Read from data.json in one pass; `DataPoint` stays the form for callers that
// need whole records (`point`, `points`).
//
// A value: built by `read`, a `Builder`, from records or from an index image (`assemble`), then
// only read; const methods are safe from any thread. `read` and `assemble` throw DecodeError.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/json_reader.h"
#include "kit/workspace/json_text.h"

namespace quillmar {

// Where a point's object lies in its data.json: its first byte and one past its last.
struct PointSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  bool operator==(const PointSpan&) const = default;
};

class PointTable {
 public:
  // One point. The texts are numbers into the table (see `text`).
  struct Row {
    double value = 0;
    // The day's number (DayKey::numberOf), or -(1 + the number of its text) for a day of
    // another form.
    std::int32_t day = 0;
    std::uint32_t subject = 0;
    std::uint32_t breakdown = 0;   // 1 + the number of the label; 0 when there is none
    std::uint32_t event : 28 = 0;  // 1 + the number of the name; 0 when there is none
    std::uint32_t metric : 4 = 0;
  };
  // Every metric has a number a row can hold (and with sixteen, no row holds an unknown one).
  static_assert(EnumCases<Metric>::table.size() <= 16);

  // Adds points one at a time, as `read` does (below).
  class Builder;

  PointTable() = default;
  // The points of a data.json document, in stored order. With `spans`, also where each point
  // lies in the text, unless the text is too long for spans (4 GB or more).
  static PointTable read(const JsonText& text, JsonReader& reader,
                         std::vector<PointSpan>* spans = nullptr);
  explicit PointTable(const std::vector<DataPoint>& points);
  // How much `assemble` checks: `all` that the rows and texts make a table `read` could have
  // made; `bounds` only what keeps every accessor inside the table, for rows and texts that
  // were checked in full when they were stored.
  enum class Checks { all, bounds };
  // The table of `rows` and `texts` (the text numbered n at `texts[n]`), as `rows()` and `text`
  // give them. Throws DecodeError unless every number a row holds names a text and each metric
  // and day is one a row can hold; with all checks, also unless every text is used in the order
  // `read` numbers them, none is there twice, a day key is held as its number and each value is
  // a finite number.
  static PointTable assemble(std::vector<Row> rows, const std::vector<std::string_view>& texts,
                             Checks checks = Checks::all);
  // The same for rows left where they lie, which the table (and every copy of it) reads there
  // for as long as it holds `owner`, and which must not change meanwhile: the rows of an index
  // image mapped read-only, held by its mapping.
  static PointTable assemble(std::span<const Row> rows, std::shared_ptr<const void> owner,
                             const std::vector<std::string_view>& texts,
                             Checks checks = Checks::all);

  std::span<const Row> rows() const { return lent_ ? lentRows_ : std::span<const Row>(rows_); }
  std::size_t size() const { return rows().size(); }
  bool empty() const { return rows().empty(); }

  std::string_view text(std::uint32_t number) const { return texts_[number]; }
  // The number of `text` in this table, or nothing when no point uses it.
  std::optional<std::uint32_t> find(std::string_view text) const;
  std::size_t textCount() const { return texts_.size(); }

  static Metric metric(const Row& row) { return Metric(row.metric); }
  std::string_view subject(const Row& row) const { return texts_[row.subject]; }
  std::optional<std::string_view> breakdown(const Row& row) const;
  std::optional<std::string_view> event(const Row& row) const;
  std::string day(const Row& row) const { return day(row.day); }
  // The text of a day as a row holds it.
  std::string day(std::int32_t day) const;
  // Whether the day of `a` sorts before the day of `b` as their texts do.
  bool dayBefore(const Row& a, const Row& b) const { return dayBefore(a.day, b.day); }
  bool dayBefore(std::int32_t a, std::int32_t b) const {
    if (a >= 0 && b >= 0) return a < b;
    return day(a) < day(b);
  }
  DataPoint point(const Row& row) const;
  std::vector<DataPoint> points() const;

  // Whether both tables hold the same points with the same texts in the same order, as two
  // reads of the same data.json do.
  bool operator==(const PointTable& other) const;

  // The memory the table holds, for measuring it: room for rows reserved and never filled is
  // left out, as the system gives memory to a page only when it is first written.
  std::size_t memoryBytes() const;

 private:
  // The number of `text`, a new one when the table has no such text yet.
  std::uint32_t intern(std::string_view text);
  // Numbers `text` as the next text; false when the table holds it already.
  bool addText(std::string_view text);
  void add(Metric metric, std::string_view day, std::string_view subject,
           std::optional<std::string_view> breakdown, std::optional<std::string_view> event,
           double value);

  // Where `text`, whose hash is `hash`, has its slot in `slots_`, or the empty slot it would
  // take.
  std::size_t slotOf(std::string_view text, std::uint64_t hash) const;

  // Checks `rows` against `texts` as `assemble` does; throws DecodeError.
  static void checkRows(std::span<const Row> rows, const std::vector<std::string_view>& texts,
                        Checks checks);
  // The table of `texts`, with no rows yet.
  static PointTable withTexts(const std::vector<std::string_view>& texts, Checks checks);

  // The rows: the table's own, or, while it holds `lent_`, those at `lentRows_`.
  std::vector<Row> rows_;
  std::span<const Row> lentRows_;
  std::shared_ptr<const void> lent_;
  std::vector<std::string> texts_;
  // The texts' numbers by hash, with open addressing: each slot holds the upper half of its
  // text's hash and 1 + its number, or 0 when empty. A power of two long, at most half full,
  // so that a lookup mostly reads one slot and compares one text.
  std::vector<std::uint64_t> slots_;
  // The texts of the last point added, which the next one most often repeats.
  struct Last {
    std::string_view text;
    std::uint32_t number = 0;
  };
  Last lastSubject_, lastBreakdown_, lastEvent_;
};

// Adds points one at a time, numbering the texts in the order they first appear, as `read`
// does: the same points added in the same order give the same table.
class PointTable::Builder {
 public:
  void reserve(std::size_t points) { table_.rows_.reserve(points); }
  // Room for the points of a data.json of `bytes` bytes, as many as the shortest points would
  // make of it, and `more` points besides. Room never filled costs no memory.
  void reserveForJson(std::size_t bytes, std::size_t more = 0);
  // The texts are copied; the views need to last only until the next `add`.
  void add(Metric metric, std::string_view day, std::string_view subject,
           std::optional<std::string_view> breakdown, std::optional<std::string_view> event,
           double value) {
    table_.add(metric, day, subject, breakdown, event, value);
  }
  // Adds the point of `row`, a row of `from`, as `add` would add it from its fields.
  void add(const PointTable& from, const Row& row);
  PointTable finish() &&;

 private:
  PointTable table_;
  // This table's numbers of the texts of the last table rows were added from: 1 + the number,
  // or 0 before the text is first used.
  const PointTable* from_ = nullptr;
  std::vector<std::uint32_t> numbers_;
};

}  // namespace quillmar
