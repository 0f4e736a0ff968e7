#include "kit/agent/read_tools.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <unordered_set>

#include "kit/agent/mcp_server.h"
#include "kit/agent/tool_arguments.h"
#include "kit/credentials/keychain.h"
#include "kit/sources/analytics_error.h"
#include "kit/sources/app_store_connect.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/percent_change.h"

namespace quillmar {
namespace {

using nlohmann::json;

// A whole value as a JSON integer (412, not 412.0), anything else as a double.
json number(double value) {
  constexpr double exactIntegers = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::abs(value) < exactIntegers) return std::int64_t(value);
  return value;
}

json orNull(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

Metric metricArgument(const json& arguments) {
  const std::string name = requiredArgument(arguments, "metric");
  if (auto metric = enumFromName<Metric>(name)) return *metric;
  throw AnalyticsError::missing("Unknown metric.");
}

std::vector<std::string> lastDays(const MCPServer& server, int count) {
  const Clock& clock = server.store().clock();
  return DayKey::lastDays(count, clock.now(), clock.calendar());
}

bool coversSubject(const std::set<std::string>& subjects, std::string_view subject) {
  return subjects.empty() || subjects.contains(std::string(subject));
}

}  // namespace

json getStatus(MCPServer& server, const Workspace& workspace, const json&, int) {
  std::optional<std::string> latestDay;
  server.store().visitPoints([&](const PointFields& point) {
    if (!latestDay || point.day > *latestDay) latestDay = std::string(point.day);
  });

  return {
      {"sites", std::count_if(workspace.sites.begin(), workspace.sites.end(),
                              [](const Site& s) { return !s.archived; })},
      {"apps", workspace.apps.size()},
      {"dashboards", workspace.dashboards.size()},
      {"latest_day", orNull(latestDay)},
      {"google_signed_in", server.keychain().read(Keychain::Item::googleRefreshToken).has_value()},
      {"app_store_connect_key",
       AppStoreConnect(HttpSession::shared(), server.keychain()).isConfigured()},
      {"agents_can_write", workspace.settings.agentsCanWrite},
      {"agents_can_set_keys", workspace.settings.agentsCanSetKeys},
  };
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
  return {{"dashboards", json::parse(WorkspaceStore::makeEncoder().encode(workspace.dashboards))}};
}

json queryMetric(MCPServer& server, const Workspace&, const json& arguments, int days) {
  const Metric metric = metricArgument(arguments);
  const std::vector<std::string> subjectList = subjectArgument(arguments);
  const std::set<std::string> subjects(subjectList.begin(), subjectList.end());
  const std::vector<std::string> window = lastDays(server, days);
  const std::unordered_set<std::string_view> windowDays(window.begin(), window.end());
  const std::optional<std::string> event = stringArgument(arguments, "event");
  const std::optional<std::string> breakdown = stringArgument(arguments, "breakdown");
  const std::string slicePrefix = breakdown ? *breakdown + ":" : "";

  std::vector<DataPoint> rows;
  server.store().visitPoints([&](const PointFields& point) {
    if (point.metric != metric || !windowDays.contains(point.day) ||
        !coversSubject(subjects, point.subject))
      return;
    if (event && point.event != std::string_view(*event)) return;
    if (breakdown ? !(point.breakdown && point.breakdown->starts_with(slicePrefix))
                  : point.breakdown.has_value()) {
      return;
    }
    rows.push_back(point.toPoint());
  });
  // Sorting positions moves 4 bytes per swap instead of a whole point.
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tie(rows[a].day, rows[a].subject) < std::tie(rows[b].day, rows[b].subject);
  });

  json result = json::array();
  result.get_ref<json::array_t&>().reserve(rows.size());
  for (std::uint32_t index : order) {
    DataPoint& point = rows[index];
    json& row = result.emplace_back(json::object());
    row["day"] = std::move(point.day);
    row["subject"] = std::move(point.subject);
    row["breakdown"] = orNull(point.breakdown);
    row["value"] = number(point.value);
  }
  return {{"metric", enumName(metric)}, {"days", days}, {"rows", std::move(result)}};
}

json comparePeriods(MCPServer& server, const Workspace&, const json& arguments, int days) {
  const Metric metric = metricArgument(arguments);
  const std::vector<std::string> subjectList = subjectArgument(arguments);
  const std::set<std::string> subjects(subjectList.begin(), subjectList.end());
  const std::vector<std::string> keys = lastDays(server, 2 * days);
  const std::unordered_set<std::string_view> previous(keys.begin(), keys.begin() + days);
  const std::unordered_set<std::string_view> current(keys.begin() + days, keys.end());

  struct Totals {
    double current = 0;
    double previous = 0;
  };
  std::map<std::string, Totals, std::less<>> totals;  // ordered: rows come sorted by subject
  server.store().visitPoints([&](const PointFields& point) {
    if (point.metric != metric || point.breakdown || !coversSubject(subjects, point.subject))
      return;
    auto entry = totals.find(point.subject);
    if (entry == totals.end()) entry = totals.emplace(std::string(point.subject), Totals{}).first;
    if (current.contains(point.day)) entry->second.current += point.value;
    if (previous.contains(point.day)) entry->second.previous += point.value;
  });

  json rows = json::array();
  for (const auto& [subject, sums] : totals) {
    const std::optional<std::int64_t> percent = percentChange(sums.current, sums.previous);
    const json change = percent ? json(*percent) : json(nullptr);
    rows.push_back({{"subject", subject},
                    {"current", number(sums.current)},
                    {"previous", number(sums.previous)},
                    {"change_percent", change}});
  }
  return {{"metric", enumName(metric)}, {"days", days}, {"rows", std::move(rows)}};
}

}  // namespace quillmar
