#include "kit/agent/what_changed.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "kit/agent/json_number.h"
#include "kit/agent/mcp_server.h"
#include "kit/agent/tool_arguments.h"
#include "kit/insights/change_detection.h"
#include "kit/insights/low_review_days.h"
#include "kit/network/analytics_error.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/history_days.h"

namespace quillmar {
namespace {

using nlohmann::json;
using std::chrono::days;
using std::chrono::sys_days;

std::string_view changeName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::spike: return "spike";
    case ChangeKind::drop: return "drop";
    case ChangeKind::high: return "high";
    case ChangeKind::low: return "low";
    case ChangeKind::stopped: return "stopped";
    case ChangeKind::rating: return "rating";
    case ChangeKind::lowReviews: return "low_reviews";
  }
  return "spike";
}

bool goesUp(const Finding& finding) {
  switch (finding.kind) {
    case ChangeKind::spike:
    case ChangeKind::high: return true;
    case ChangeKind::rating: return finding.value > finding.usual;
    default: return false;
  }
}

std::optional<sys_days> dayArgument(const json& arguments, const std::string& key) {
  const std::optional<std::string> text = stringArgument(arguments, key);
  if (!text) return std::nullopt;
  if (auto day = DayKey::parse(*text)) return day->day();
  throw AnalyticsError::missing(key + " must be a day written YYYY-MM-DD.");
}

}  // namespace

json findingJSON(const Finding& finding) {
  const int length = finding.period.length();
  return {
      {"id", finding.key()},
      {"subject", finding.subject},
      {"subject_kind", finding.subjectKind == SubjectKind::site ? "site" : "app"},
      {"name", finding.name},
      {"metric", enumName(finding.metric)},
      {"change", changeName(finding.kind)},
      {"span", length == 1   ? "day"
               : length == 7 ? "week"
                             : "days"},
      {"start", finding.period.firstKey()},
      {"end", finding.period.lastKey()},
      {"value", jsonNumber(finding.value)},
      {"usual", jsonNumber(finding.usual)},
      {"direction", goesUp(finding) ? "up" : "down"},
      {"strength", std::round(finding.score * 100) / 100},
      {"sentence", finding.sentence},
  };
}

std::vector<Finding> currentFindings(MCPServer& server, const Workspace& workspace) {
  return detectChanges(server.cache().totals(), workspace, server.store().clock());
}

json whatChanged(MCPServer& server, const Workspace& workspace, const json& arguments,
                 int dayCount) {
  const sys_days yesterday = DayKey::today(server.store().clock()).day() - days{1};
  const std::optional<sys_days> start = dayArgument(arguments, "start");
  const std::optional<sys_days> end = dayArgument(arguments, "end");
  const bool countGiven = arguments.contains("days");
  if (start && countGiven) throw AnalyticsError::missing("Give start or days, not both.");
  const sys_days last = end.value_or(yesterday);
  if (last > yesterday) throw AnalyticsError::missing("end must be a day before today.");

  std::vector<Finding> found;
  sys_days first = last - days{6};
  if (!start && !countGiven) {
    // The window's view: the latest day and its week, as seen at the end of `last`.
    found = end ? detectChanges(server.cache().totals(), workspace, last)
                : currentFindings(server, workspace);
  } else {
    first = start.value_or(last - days{dayCount - 1});
    if (first > last) throw AnalyticsError::missing("start must not be after end.");
    if ((last - first).count() >= historyDays) {
      throw AnalyticsError::missing("start to end must be at most " + std::to_string(historyDays) +
                                    " days.");
    }
    // Each day of the run as the latest one; of the weeks, those that tile the run back from its
    // end. A change seen from several days (a series that stays stopped) is told once.
    std::set<std::string> told;
    for (sys_days day = last; day >= first; day -= days{1}) {
      const bool weekEnds = (last - day).count() % 7 == 0 && day - days{6} >= first;
      for (Finding& finding : detectChanges(server.cache().totals(), workspace, day)) {
        if (finding.period.first < first) continue;
        if (!finding.daily() && finding.kind != ChangeKind::stopped &&
            finding.kind != ChangeKind::rating && !weekEnds)
          continue;
        if (told.insert(finding.key()).second) found.push_back(std::move(finding));
      }
    }
  }
  // Days of many low reviews, from the reviews kept beside the numbers.
  const Clock& clock = server.store().clock();
  std::vector<Finding> reviewDays =
      lowReviewDays(server.store().loadReviews(), workspace, clock.calendar(), first, last);
  found.insert(found.end(), std::make_move_iterator(reviewDays.begin()),
               std::make_move_iterator(reviewDays.end()));
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding& a, const Finding& b) { return a.score > b.score; });

  json findings = json::array();
  for (const Finding& finding : found) findings.push_back(findingJSON(finding));
  return {{"start", DayKey(first).text()},
          {"end", DayKey(last).text()},
          {"findings", std::move(findings)}};
}

}  // namespace quillmar
