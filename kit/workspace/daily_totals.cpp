#include "kit/workspace/daily_totals.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "kit/workspace/day_key.h"

namespace quillmar {

struct DailyTotals::Day {
  explicit Day(std::string_view text) : text(text), number(DayKey::numberOf(text)) {}
  std::string_view text;
  std::optional<std::int32_t> number;
};

DailyTotals::DailyTotals(const PointTable& table, DaySums sums)
    : days_(std::move(sums.days)), values_(std::move(sums.values)) {
  // The days of another form get numbers of their own: the totals outlive the table. Lent days
  // without one stay where they lie.
  std::unordered_map<std::int32_t, std::int32_t> odd;
  if (std::ranges::any_of(days_, [](std::int32_t day) { return day < 0; })) {
    for (std::int32_t& day : days_.own()) {
      if (day >= 0) continue;
      const auto [entry, added] = odd.try_emplace(day, -1 - std::int32_t(oddDays_.size()));
      if (added) oddDays_.push_back(table.day(day));
      day = entry->second;
    }
  }
  std::size_t at = 0;
  for (const DaySums::Group& group : sums.groups) {
    const Days days{.begin = at, .end = at + group.days};
    at = days.end;
    const Metric metric = Metric(group.metric());
    switch (group.kind()) {
      case DaySums::Kind::subject:
        bySubject_.emplace(std::pair(metric, std::string(table.text(group.subject))), days);
        break;
      case DaySums::Kind::all: all_.emplace(metric, days); break;
      case DaySums::Kind::label:
        byLabel_.emplace(std::tuple(metric, std::string(table.text(group.label)),
                                    std::string(table.text(group.subject))),
                         days);
        break;
    }
  }
}

DailyTotals::DailyTotals(const std::vector<DataPoint>& points) : DailyTotals(PointTable(points)) {}

DailyTotals::DailyTotals(const PointTable& points) : DailyTotals(points, DaySums::of(points)) {}

std::string DailyTotals::dayText(std::int32_t day) const {
  return day >= 0 ? DayKey::textOf(day) : oddDays_[std::size_t(-1 - day)];
}

// Days held as numbers sort as their texts do.
bool DailyTotals::before(std::int32_t day, const Day& asked) const {
  return day >= 0 && asked.number ? day < *asked.number : dayText(day) < asked.text;
}

bool DailyTotals::after(std::int32_t day, const Day& asked) const {
  return day >= 0 && asked.number ? day > *asked.number : dayText(day) > asked.text;
}

std::size_t DailyTotals::from(const Days& days, const Day& asked) const {
  std::size_t low = days.begin, high = days.end;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (before(days_[middle], asked)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Adds the sums of `days` to `values`, position by position of `keys` (ascending day keys).
// One walk over both lists.
void DailyTotals::addOnDays(const Days& days, const std::vector<std::string>& keys,
                            std::vector<double>& values) const {
  if (keys.empty()) return;
  std::size_t at = from(days, Day(keys.front()));
  for (std::size_t i = 0; i < keys.size() && at < days.end; ++i) {
    const Day key(keys[i]);
    while (at < days.end && before(days_[at], key)) ++at;
    if (at < days.end && !after(days_[at], key)) values[i] += values_[at];
  }
}

double DailyTotals::sum(Metric metric, const std::optional<std::string>& subject,
                        const Period& period) const {
  const Days* days = nullptr;
  if (subject) {
    const auto found = bySubject_.find(std::pair(metric, *subject));
    if (found != bySubject_.end()) days = &found->second;
  } else if (const auto found = all_.find(metric); found != all_.end()) {
    days = &found->second;
  }
  if (!days) return 0;
  const std::string firstKey = period.firstKey(), lastKey = period.lastKey();
  const Day last(lastKey);
  double total = 0;
  for (std::size_t at = from(*days, Day(firstKey)); at < days->end && !after(days_[at], last); ++at)
    total += values_[at];
  return total;
}

std::vector<std::string> DailyTotals::subjects(Metric metric) const {
  std::vector<std::string> subjects;
  for (auto entry = bySubject_.lower_bound({metric, std::string()});
       entry != bySubject_.end() && entry->first.first == metric; ++entry) {
    subjects.push_back(entry->first.second);
  }
  return subjects;
}

std::vector<double> DailyTotals::daily(Metric metric, const std::set<std::string>& subjects,
                                       const std::vector<std::string>& days) const {
  std::vector<double> values(days.size(), 0.0);
  if (subjects.empty()) {
    if (const auto found = all_.find(metric); found != all_.end())
      addOnDays(found->second, days, values);
    return values;
  }
  for (const std::string& subject : subjects) {
    if (const auto found = bySubject_.find(std::pair(metric, subject)); found != bySubject_.end())
      addOnDays(found->second, days, values);
  }
  return values;
}

std::optional<std::string> DailyTotals::firstDay(Metric metric,
                                                 const std::set<std::string>& subjects,
                                                 std::optional<std::string_view> prefix) const {
  std::optional<std::string> first;
  const auto consider = [&](const Days& days) {
    if (days.begin == days.end) return;
    std::string day = dayText(days_[days.begin]);
    if (!first || day < *first) first = std::move(day);
  };
  if (prefix) {
    for (auto entry = byLabel_.lower_bound(std::tuple(metric, std::string(*prefix), std::string()));
         entry != byLabel_.end(); ++entry) {
      const auto& [entryMetric, label, subject] = entry->first;
      if (entryMetric != metric || !label.starts_with(*prefix)) break;
      if (subjects.empty() || subjects.contains(subject)) consider(entry->second);
    }
  } else if (subjects.empty()) {
    if (const auto found = all_.find(metric); found != all_.end()) consider(found->second);
  } else {
    for (const std::string& subject : subjects) {
      if (const auto found = bySubject_.find(std::pair(metric, subject)); found != bySubject_.end())
        consider(found->second);
    }
  }
  return first;
}

std::vector<std::string> DailyTotals::labels(Metric metric) const {
  std::vector<std::string> labels;
  for (auto entry = byLabel_.lower_bound(std::tuple(metric, std::string(), std::string()));
       entry != byLabel_.end() && std::get<0>(entry->first) == metric; ++entry) {
    const std::string& label = std::get<1>(entry->first);
    if (labels.empty() || labels.back() != label) labels.push_back(label);
  }
  return labels;
}

std::vector<std::string> DailyTotals::subjects(Metric metric, std::string_view label) const {
  std::vector<std::string> subjects;
  for (auto entry = byLabel_.lower_bound(std::tuple(metric, std::string(label), std::string()));
       entry != byLabel_.end() && std::get<0>(entry->first) == metric &&
       std::get<1>(entry->first) == label;
       ++entry) {
    subjects.push_back(std::get<2>(entry->first));
  }
  return subjects;
}

std::vector<double> DailyTotals::labelled(Metric metric, const std::set<std::string>& subjects,
                                          std::string_view prefix,
                                          const std::vector<std::string>& days, bool exact) const {
  std::vector<double> values(days.size(), 0.0);
  for (auto entry = byLabel_.lower_bound(std::tuple(metric, std::string(prefix), std::string()));
       entry != byLabel_.end(); ++entry) {
    const auto& [entryMetric, label, subject] = entry->first;
    if (entryMetric != metric || !label.starts_with(prefix)) break;
    if (exact && label != prefix) break;
    if (!subjects.empty() && !subjects.contains(subject)) continue;
    addOnDays(entry->second, days, values);
  }
  return values;
}

std::string DailyTotals::latestDay(Metric metric, std::string_view through,
                                   std::optional<std::string_view> prefix) const {
  std::string latest;
  const Day limit(through);
  const auto consider = [&](const Days& days) {
    // The first position after `through`.
    std::size_t low = days.begin, high = days.end;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (after(days_[middle], limit)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    if (low == days.begin) return;
    std::string day = dayText(days_[low - 1]);
    if (day > latest) latest = std::move(day);
  };
  if (!prefix) {
    if (const auto found = all_.find(metric); found != all_.end()) consider(found->second);
    return latest;
  }
  for (auto entry = byLabel_.lower_bound(std::tuple(metric, std::string(*prefix), std::string()));
       entry != byLabel_.end(); ++entry) {
    const auto& [entryMetric, label, subject] = entry->first;
    if (entryMetric != metric || !label.starts_with(*prefix)) break;
    consider(entry->second);
  }
  return latest;
}

std::optional<double> DailyTotals::labelledOn(Metric metric, std::string_view subject,
                                              std::string_view label, std::string_view day) const {
  const auto found = byLabel_.find(std::tuple(metric, std::string(label), std::string(subject)));
  if (found == byLabel_.end()) return std::nullopt;
  const Day asked(day);
  const std::size_t at = from(found->second, asked);
  if (at == found->second.end || after(days_[at], asked)) return std::nullopt;
  return values_[at];
}

bool DailyTotals::sameDays(const Days& mine, const DailyTotals& other, const Days& theirs) const {
  if (mine.end - mine.begin != theirs.end - theirs.begin) return false;
  for (std::size_t i = 0; i < mine.end - mine.begin; ++i) {
    const std::int32_t a = days_[mine.begin + i], b = other.days_[theirs.begin + i];
    if (a >= 0 && b >= 0 ? a != b : dayText(a) != other.dayText(b)) return false;
    if (values_[mine.begin + i] != other.values_[theirs.begin + i]) return false;
  }
  return true;
}

bool DailyTotals::operator==(const DailyTotals& other) const {
  const auto same = [&](const auto& mine, const auto& theirs) {
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [&](const auto& a, const auto& b) {
                        return a.first == b.first && sameDays(a.second, other, b.second);
                      });
  };
  return same(bySubject_, other.bySubject_) && same(all_, other.all_) &&
         same(byLabel_, other.byLabel_);
}

}  // namespace quillmar
