#include "kit/workspace/stored_points.h"

#include <algorithm>
#include <set>

#include "kit/workspace/breakdown.h"

namespace quillmar {

const DailyTotals& StoredPoints::totals() const {
  std::call_once(totalsMade_, [this] {
    if (sums_) {
      totals_.emplace(table_, std::move(*sums_));
      sums_.reset();
    } else {
      totals_.emplace(table_);
    }
  });
  return *totals_;
}

std::vector<std::pair<std::string, double>> StoredPoints::topPages(const std::string& subject,
                                                                   std::size_t count) const {
  const std::optional<std::uint32_t> site = table_.find(subject);
  if (!site) return {};
  const auto isPage = [&](const PointTable::Row& row) {
    if (row.subject != *site || row.breakdown == 0) return false;
    return table_.breakdown(row)->starts_with(Breakdown::page);
  };
  const PointTable::Row* latest = nullptr;
  for (const PointTable::Row& row : table_.rows()) {
    if (isPage(row) && (!latest || table_.dayBefore(*latest, row))) latest = &row;
  }
  if (!latest) return {};
  std::vector<const PointTable::Row*> pages;
  for (const PointTable::Row& row : table_.rows()) {
    if (isPage(row) && !table_.dayBefore(row, *latest) && !table_.dayBefore(*latest, row)) {
      pages.push_back(&row);
    }
  }
  std::stable_sort(pages.begin(), pages.end(),
                   [](const auto* a, const auto* b) { return a->value > b->value; });
  std::vector<std::pair<std::string, double>> rows;
  std::set<std::string_view> listed;
  for (const PointTable::Row* page : pages) {
    if (rows.size() == count) break;
    const std::string_view path = Breakdown::slice(Breakdown::page, *table_.breakdown(*page));
    if (!listed.insert(path).second) continue;
    rows.emplace_back(std::string(path), page->value);
  }
  return rows;
}

}  // namespace quillmar
