#include "kit/agent/tool.h"

#include "kit/agent/change_tools.h"
#include "kit/agent/read_tools.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/metric.h"
#include "kit/workspace/widget.h"

namespace quillmar {
namespace {

using nlohmann::json;

template <typename E>
json enumSchema() {
  json names = json::array();
  for (E value : allCases<E>()) names.push_back(enumName(value));
  return {{"type", "string"}, {"enum", std::move(names)}};
}

const json text = {{"type", "string"}};
const json subjectList = {{"type", "array"}, {"items", {{"type", "string"}}}};
const json dayCount = {{"type", "integer"}, {"minimum", 1}, {"maximum", historyDays}};
const json toggle = {{"type", "boolean"}};

std::vector<Tool> makeCatalogue() {
  const json metric = enumSchema<Metric>();
  const json kind = enumSchema<Kind>();
  return {
      {.name = "get_status",
       .summary =
           "Which accounts are connected, how many sites, apps and dashboards exist, and when "
           "data was last refreshed. Call this first.",
       .handler = getStatus},
      {.name = "list_sites",
       .summary = "List tracked websites with their IDs and GA4 property IDs.",
       .handler = listSites},
      {.name = "list_apps", .summary = "List tracked App Store apps.", .handler = listApps},
      {.name = "list_dashboards",
       .summary = "List dashboards and their widgets.",
       .handler = listDashboards},
      {.name = "query_metric",
       .summary =
           "Daily values for a metric. Omit site_ids for all sites. breakdown can be 'page' or "
           "'platform'.",
       .fields = {{"metric", metric},
                  {"site_ids", subjectList},
                  {"days", dayCount},
                  {"breakdown", text},
                  {"event", text}},
       .required = {"metric"},
       .handler = queryMetric},
      {.name = "compare_periods",
       .summary = "Total for the last N days vs the N days before, per site, with percent change.",
       .fields = {{"metric", metric}, {"site_ids", subjectList}, {"days", dayCount}},
       .required = {"metric"},
       .handler = comparePeriods},
      {.name = "discover_ga4_properties",
       .summary =
           "Find every GA4 property the signed-in Google account can read, marked with whether "
           "it is already tracked.",
       .network = true,
       .handler = discoverProperties},
      {.name = "add_site",
       .summary = "Track a website. Use the property ID from discover_ga4_properties.",
       .fields = {{"name", text}, {"ga4_property_id", text}, {"url", text}},
       .required = {"name", "ga4_property_id"},
       .writes = true,
       .handler = addSite},
      {.name = "update_site",
       .summary = "Rename a site or change its GA4 property or URL.",
       .fields = {{"site_id", text}, {"name", text}, {"ga4_property_id", text}, {"url", text}},
       .required = {"site_id"},
       .writes = true,
       .handler = updateSite},
      {.name = "archive_site",
       .summary = "Stop tracking a site. Its history is kept and it can be restored.",
       .fields = {{"site_id", text}},
       .required = {"site_id"},
       .writes = true,
       .handler = archiveSite},
      {.name = "add_app",
       .summary = "Track an App Store app by its Apple ID, optionally linked to its website.",
       .fields = {{"apple_id", text}, {"name", text}, {"site_id", text}},
       .required = {"apple_id", "name"},
       .writes = true,
       .handler = addApp},
      {.name = "create_dashboard",
       .summary = "Create an empty dashboard.",
       .fields = {{"name", text}},
       .required = {"name"},
       .writes = true,
       .handler = createDashboard},
      {.name = "add_widget",
       .summary = "Add a chart or number to a dashboard.",
       .fields = {{"dashboard_id", text},
                  {"title", text},
                  {"kind", kind},
                  {"metric", metric},
                  {"site_ids", subjectList},
                  {"days", dayCount},
                  {"breakdown", text},
                  {"event", text}},
       .required = {"dashboard_id", "title", "kind", "metric"},
       .writes = true,
       .handler = addWidget},
      {.name = "remove_widget",
       .summary = "Remove a widget from a dashboard.",
       .fields = {{"dashboard_id", text}, {"widget_id", text}},
       .required = {"dashboard_id", "widget_id"},
       .writes = true,
       .handler = removeWidget},
      {.name = "refresh_all",
       .summary =
           "Pull fresh numbers from Google Analytics and App Store Connect now, then sync to "
           "iPhone.",
       .writes = true,
       .network = true,
       .handler = refreshAll},
      {.name = "set_app_store_key",
       .summary =
           "Save an App Store Connect API key to the Keychain. The private key is read from the "
           "QUILLMAR_ASC_PRIVATE_KEY environment variable of this MCP process, never from tool "
           "arguments. Requires 'Let agents set keys' in Settings.",
       .fields = {{"key_id", text},
                  {"issuer_id", text},
                  {"vendor_number", text},
                  {"replace_existing", toggle}},
       .required = {"key_id", "issuer_id", "vendor_number"},
       .writes = true,
       .credentials = true,
       .handler = setAppStoreKey},
  };
}

}  // namespace

const std::vector<Tool>& catalogue() {
  static const std::vector<Tool> tools = makeCatalogue();
  return tools;
}

json toolEntry(const Tool& tool) {
  return {
      {"name", tool.name},
      {"description", tool.summary},
      {"inputSchema",
       {{"type", "object"},
        {"properties", tool.fields},
        {"required", tool.required},
        {"additionalProperties", false}}},
      {"annotations",
       {{"readOnlyHint", !tool.writes},
        {"destructiveHint", false},
        {"openWorldHint", tool.network}}},
  };
}

}  // namespace quillmar
