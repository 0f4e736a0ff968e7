#include "kit/agent/read_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

#include "kit/agent/mcp_server.h"
#include "kit/agent/period_answer.h"
#include "kit/agent/period_arguments.h"
#include "kit/agent/tool_arguments.h"
#include "kit/network/analytics_error.h"
#include "kit/refresh/data_sources.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/percent_change.h"
#include "kit/workspace/period.h"
#include "kit/workspace/point_table.h"
#include "kit/workspace/record_json.h"

namespace quillmar {
namespace {

using nlohmann::json;

json orNull(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

Metric metricArgument(const json& arguments) {
  const std::string name = requiredArgument(arguments, "metric");
  if (auto metric = enumFromName<Metric>(name)) return *metric;
  throw AnalyticsError::missing("Unknown metric.");
}

// The dimension a call asks to break the values down by, without its colon ("page"), or none.
std::optional<std::string> breakdownArgument(const json& arguments) {
  std::optional<std::string> name = stringArgument(arguments, "breakdown");
  if (!name) return name;
  for (const std::string_view dimension : Breakdown::readDimensions) {
    if (Breakdown::dimensionName(dimension) == *name) return name;
  }
  throw AnalyticsError::missing("Unknown breakdown.");
}

// Proceeds are stored in each currency Apple paid them in, and amounts in two currencies do not
// add up: a total without that breakdown would be no total at all.
void checkProceedsAsked(Metric metric, const std::optional<std::string>& breakdown) {
  if (metric != Metric::proceeds || breakdown == Breakdown::dimensionName(Breakdown::currency))
    return;
  throw AnalyticsError::missing(
      "Proceeds are kept in each currency Apple paid them in: read them with query_metric and "
      "breakdown \"currency\".");
}

AskedPeriods periodsOf(const MCPServer& server, const json& arguments, int days,
                       Comparison otherwise) {
  return askedPeriods(arguments, days, DayKey::today(server.store().clock()), otherwise);
}

// The comparison an answer makes, when it makes one, and its compared period; the compared period
// counts its days before `from`, the first day with stored numbers of what was asked.
void writeComparison(ToolAnswer& answer, const AskedPeriods& asked,
                     const std::optional<DayKey>& from) {
  if (!asked.compared) return;
  answer.member("compare").string(comparisonArgument(asked.comparison));
  writePeriodAnswer(answer.member("compared_period"), *asked.compared, from);
}

void writeNotes(ToolAnswer& answer, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  AnswerJSONWriter& out = answer.member("notes");
  out.beginArray();
  for (const std::string& note : notes) out.string(note);
  out.endArray();
}

// App Store downloads are stored per platform only: an app's downloads of a day are the sum
// of its platform slices.
bool countedByPlatform(Metric metric) {
  return metric == Metric::appDownloads || metric == Metric::appRedownloads;
}

double total(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return sum;
}

// The subjects a call asks for, as numbers of the point table: every subject when none is
// named.
class Subjects {
 public:
  Subjects(const PointTable& points, const std::vector<std::string>& names) : all_(names.empty()) {
    for (const std::string& name : names) {
      if (auto number = points.find(name)) numbers_.insert(*number);
    }
  }
  bool cover(std::uint32_t subject) const { return all_ || numbers_.contains(subject); }

 private:
  bool all_;
  std::unordered_set<std::uint32_t> numbers_;
};

}  // namespace

json getStatus(MCPServer& server, const Workspace& workspace, const json&, int) {
  const PointTable& points = server.cache().points();
  const PointTable::Row* latest = nullptr;
  for (const PointTable::Row& row : points.rows()) {
    if (!latest || points.dayBefore(*latest, row)) latest = &row;
  }
  const std::optional<std::string> latestDay =
      latest ? std::optional(points.day(*latest)) : std::nullopt;

  // How many stored points each breakdown holds, so an agent sees what the refreshes collect.
  constexpr std::size_t none = Breakdown::dimensions.size();
  std::vector<std::size_t> dimensionOf(points.textCount(), none);  // by text number
  for (std::uint32_t n = 0; n < dimensionOf.size(); ++n) {
    for (std::size_t d = 0; d < Breakdown::dimensions.size(); ++d) {
      if (points.text(n).starts_with(Breakdown::dimensions[d])) dimensionOf[n] = d;
    }
  }
  std::array<std::size_t, Breakdown::dimensions.size() + 1> counts{};
  for (const PointTable::Row& row : points.rows()) {
    if (row.breakdown != 0) ++counts[dimensionOf[row.breakdown - 1]];
  }
  json breakdownPoints = json::object();
  for (std::size_t d = 0; d < Breakdown::dimensions.size(); ++d)
    breakdownPoints[std::string(Breakdown::dimensionName(Breakdown::dimensions[d]))] = counts[d];

  json status = {
      {"sites", activeSites(workspace).size()},
      {"apps", workspace.apps.size()},
      {"dashboards", workspace.dashboards.size()},
      {"latest_day", orNull(latestDay)},
      {"breakdown_points", std::move(breakdownPoints)},
      {"agents_can_write", workspace.settings.agentsCanWrite},
      {"agents_can_set_keys", workspace.settings.agentsCanSetKeys},
  };
  for (const Source& source : dataSources(server.services())) {
    if (!source.statusField.empty()) {
      status[source.statusField] = source.isConfigured(server.keychain());
    }
  }
  return status;
}

json listSites(MCPServer&, const Workspace& workspace, const json&, int) {
  json sites = json::array();
  for (const Site& site : workspace.sites) {
    sites.push_back({{"id", site.id},
                     {"name", site.name},
                     {"ga4_property_id", orNull(site.ga4PropertyID)},
                     {"url", site.url ? json(site.url->text()) : json(nullptr)},
                     {"archived", site.archived}});
  }
  return {{"sites", std::move(sites)}};
}

json listApps(MCPServer&, const Workspace& workspace, const json&, int) {
  json apps = json::array();
  for (const StoreApp& app : workspace.apps) {
    apps.push_back({{"apple_id", app.id}, {"name", app.name}, {"site_id", orNull(app.siteID)}});
  }
  return {{"apps", std::move(apps)}};
}

json listDashboards(MCPServer&, const Workspace& workspace, const json&, int) {
  return {{"dashboards", json::parse(encodeJSON(workspace.dashboards))}};
}

void queryMetric(MCPServer& server, const Workspace&, const json& arguments, int days,
                 ToolAnswer& answer) {
  const Metric metric = metricArgument(arguments);
  const std::optional<std::string> event = stringArgument(arguments, "event");
  const std::optional<std::string> breakdown = breakdownArgument(arguments);
  checkProceedsAsked(metric, breakdown);
  const AskedPeriods asked = periodsOf(server, arguments, days, Comparison::none);
  const PointTable& points = server.cache().points();

  // The filters, in the table's numbers: the texts that pass.
  const std::vector<std::string> subjectList = subjectArgument(arguments);
  const Subjects subjects(points, subjectList);
  const std::optional<std::uint32_t> eventNumber =
      event ? points.find(*event) : std::optional<std::uint32_t>();
  std::vector<bool> inSlice;  // by text number: a label of the asked dimension
  if (breakdown) {
    const std::string prefix = *breakdown + ":";
    inSlice.resize(points.textCount());
    for (std::uint32_t n = 0; n < inSlice.size(); ++n)
      inSlice[n] = points.text(n).starts_with(prefix);
  }

  // The stored points on the days of `period`, oldest day first, then by subject.
  const auto rowsOf = [&](const Period& period) {
    std::vector<const PointTable::Row*> rows;
    if (event && !eventNumber) return rows;
    std::vector<std::int32_t> periodDays;
    for (const std::string& day : period.dayKeys()) periodDays.push_back(*DayKey::numberOf(day));
    std::sort(periodDays.begin(), periodDays.end());
    for (const PointTable::Row& row : points.rows()) {
      if (PointTable::metric(row) != metric || !subjects.cover(row.subject) ||
          !std::binary_search(periodDays.begin(), periodDays.end(), row.day))
        continue;
      if (event && row.event != 1 + *eventNumber) continue;
      if (breakdown ? !(row.breakdown != 0 && inSlice[row.breakdown - 1]) : row.breakdown != 0)
        continue;
      rows.push_back(&row);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) {
      if (a->day != b->day) return points.dayBefore(*a, *b);
      return points.subject(*a) < points.subject(*b);
    });
    return rows;
  };
  // One row of the answer per point.
  const auto writeRow = [&](AnswerJSONWriter& out, const PointTable::Row& row) {
    out.beginObject();
    out.key("breakdown");
    if (const std::optional<std::string_view> label = points.breakdown(row)) {
      out.string(*label);
    } else {
      out.null();
    }
    out.key("day").string(points.day(row));
    out.key("subject").string(points.subject(row));
    out.key("value").number(row.value);
    out.endObject();
  };

  const std::vector<const PointTable::Row*> rows = rowsOf(asked.period);
  const std::vector<const PointTable::Row*> comparedRows =
      asked.compared ? rowsOf(*asked.compared) : std::vector<const PointTable::Row*>();
  const std::string prefix = breakdown ? *breakdown + ":" : std::string();
  const std::set<std::string> subjectSet(subjectList.begin(), subjectList.end());
  const std::optional<DayKey> from = numbersFrom(server.cache().totals().firstDay(
      metric, subjectSet, breakdown ? std::optional<std::string_view>(prefix) : std::nullopt));

  // The members in the order of their keys.
  writeComparison(answer, asked, from);
  if (asked.compared) {
    AnswerJSONWriter& out = answer.member("compared_rows");
    out.beginArray();
    for (const PointTable::Row* row : comparedRows) writeRow(out, *row);
    out.endArray();
  }
  answer.member("days").integer(asked.period.length());
  answer.member("metric").string(enumName(metric));
  writeNotes(answer, noNumbersNotes(asked.period, asked.compared, from));
  writePeriodAnswer(answer.member("period"), asked.period, from);
  AnswerJSONWriter& out = answer.beginList("rows");
  for (const PointTable::Row* row : rows) {
    writeRow(out, *row);
    answer.endEntry();
  }
  answer.endList();
}

void comparePeriods(MCPServer& server, const Workspace&, const json& arguments, int days,
                    ToolAnswer& answer) {
  const Metric metric = metricArgument(arguments);
  checkProceedsAsked(metric, std::nullopt);
  const std::vector<std::string> siteList = subjectArgument(arguments);
  const std::vector<std::string> appList = subjectArgument(arguments, "app_ids");
  std::set<std::string> subjects(siteList.begin(), siteList.end());
  const std::set<std::string> apps(appList.begin(), appList.end());
  subjects.insert(apps.begin(), apps.end());
  const AskedPeriods asked = periodsOf(server, arguments, days, Comparison::previous);
  const Period& current = asked.period;
  const Period& previous = *asked.compared;
  const DailyTotals& totals = server.cache().totals();

  // The apps asked for by "app_ids" count their downloads over their platform slices; every
  // other subject counts its daily totals.
  const bool slices = countedByPlatform(metric) && !apps.empty();
  std::set<std::string> rowSubjects;
  for (const std::string& subject : totals.subjects(metric)) {
    if (subjects.empty() || (subjects.contains(subject) && !(slices && apps.contains(subject))))
      rowSubjects.insert(subject);
  }
  if (slices) {
    for (const std::string& label : totals.labels(metric)) {
      if (!label.starts_with(Breakdown::platform)) continue;
      for (const std::string& subject : totals.subjects(metric, label)) {
        if (apps.contains(subject)) rowSubjects.insert(subject);
      }
    }
  }
  const auto bySlices = [&](const std::string& subject) {
    return slices && apps.contains(subject);
  };
  const auto sum = [&](const std::string& subject, const Period& period) {
    return bySlices(subject)
               ? total(totals.labelled(metric, {subject}, Breakdown::platform, period.dayKeys()))
               : totals.sum(metric, subject, period);
  };
  const auto firstDay = [&](const std::set<std::string>& some, bool platform) {
    return totals.firstDay(metric, some,
                           platform ? std::optional(Breakdown::platform) : std::nullopt);
  };

  struct Row {
    const std::string& subject;
    double now;
    double before;
    std::optional<std::int64_t> percent;
  };
  std::vector<Row> rows;
  // The subjects by the first day of their numbers, for one sentence per such day.
  std::map<std::string, std::vector<std::string>> byFirstDay;
  for (const std::string& subject : rowSubjects) {
    const double now = sum(subject, current);
    const double before = sum(subject, previous);
    const std::optional<std::string> first = firstDay({subject}, bySlices(subject));
    // No percentage against compared days without numbers: the notes say which those are.
    rows.push_back(
        {subject, now, before, shownPercentChange(now, before, previous, numbersFrom(first))});
    if (first) byFirstDay[*first].push_back(subject);
  }

  // Where the numbers of everything asked for begin: the earliest of the subjects' totals and,
  // for the apps counted by their slices, of those.
  std::set<std::string> counted = subjects;
  if (slices) {
    for (const std::string& app : apps) counted.erase(app);
  }
  std::optional<std::string> firstOfAll;
  if (!slices || !counted.empty()) firstOfAll = firstDay(counted, false);
  if (slices) {
    const std::optional<std::string> appsFrom = firstDay(apps, true);
    if (appsFrom && (!firstOfAll || *appsFrom < *firstOfAll)) firstOfAll = appsFrom;
  }
  const std::optional<DayKey> from = numbersFrom(firstOfAll);
  std::vector<std::string> notes;
  for (const auto& [first, some] : byFirstDay) {
    for (std::string& note : noNumbersNotes(current, previous, numbersFrom(first), some))
      notes.push_back(std::move(note));
  }

  // The members in the order of their keys.
  writeComparison(answer, asked, from);
  answer.member("days").integer(current.length());
  answer.member("metric").string(enumName(metric));
  writeNotes(answer, notes);
  writePeriodAnswer(answer.member("period"), current, from);
  AnswerJSONWriter& out = answer.beginList("rows");
  for (const Row& row : rows) {
    out.beginObject();
    out.key("change_percent");
    if (row.percent) {
      out.integer(*row.percent);
    } else {
      out.null();
    }
    out.key("current").number(row.now);
    out.key("previous").number(row.before);
    out.key("subject").string(row.subject);
    out.endObject();
    answer.endEntry();
  }
  answer.endList();
}

}  // namespace quillmar
