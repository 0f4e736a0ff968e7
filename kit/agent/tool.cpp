#include "kit/agent/tool.h"

#include "kit/agent/answer_pages.h"
#include "kit/agent/change_tools.h"
#include "kit/agent/note_tools.h"
#include "kit/agent/output_schemas.h"
#include "kit/agent/period_arguments.h"
#include "kit/agent/read_tools.h"
#include "kit/agent/review_tools.h"
#include "kit/agent/what_changed.h"
#include "kit/workspace/breakdown.h"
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
const json dayCount = {
    {"type", "integer"}, {"minimum", dayCountRange.lowest}, {"maximum", dayCountRange.highest}};
const json toggle = {{"type", "boolean"}};

json breakdownSchema() {
  json names = json::array();
  for (const std::string_view dimension : Breakdown::readDimensions)
    names.push_back(Breakdown::dimensionName(dimension));
  return {{"type", "string"}, {"enum", std::move(names)}};
}

std::vector<Tool> makeCatalogue() {
  const json metric = enumSchema<Metric>();
  const json kind = enumSchema<Kind>();
  const json day = dayArgumentSchema();
  const json compare = comparisonArgumentSchema();
  return {
      {.name = "get_status",
       .title = "Workspace Status",
       .summary =
           "Which accounts are connected, how many sites, apps and dashboards exist, and when "
           "data was last refreshed. Call this first.",
       .idempotent = true,
       .output = statusOutput(),
       .handler = getStatus},
      {.name = "list_sites",
       .title = "List Sites",
       .summary = "List tracked websites with their IDs and GA4 property IDs.",
       .idempotent = true,
       .output = sitesOutput(),
       .pages = "sites",
       .handler = listSites},
      {.name = "list_apps",
       .title = "List Apps",
       .summary = "List tracked App Store apps.",
       .idempotent = true,
       .output = appsOutput(),
       .pages = "apps",
       .handler = listApps},
      {.name = "list_dashboards",
       .title = "List Dashboards",
       .summary = "List dashboards and their widgets.",
       .idempotent = true,
       .output = dashboardsOutput(),
       .pages = "dashboards",
       .handler = listDashboards},
      {.name = "query_metric",
       .title = "Query a Metric",
       .summary =
           "Daily values for a metric. Omit site_ids for all sites. breakdown can be 'page', "
           "'platform', 'channel', 'source', 'country' or 'query' (Google search queries, with "
           "searchClicks, searchImpressions and searchPosition; a position is an average, so "
           "combine days or queries weighted by their searchImpressions) or 'currency' (proceeds, "
           "which are kept in each currency Apple paid them in and need it).",
       .fields = {{"metric", metric},
                  {"site_ids", subjectList},
                  {"days", dayCount},
                  {"breakdown", breakdownSchema()},
                  {"event", text},
                  {"start", day},
                  {"end", day},
                  {"compare", compare}},
       .required = {"metric"},
       .idempotent = true,
       .output = metricRowsOutput(),
       .pages = "rows",
       .writer = queryMetric},
      {.name = "compare_periods",
       .title = "Compare Periods",
       .summary = "Total for the last N days vs the N days before, per site, with percent change.",
       .fields = {{"metric", metric},
                  {"site_ids", subjectList},
                  {"app_ids", subjectList},
                  {"days", dayCount},
                  {"start", day},
                  {"end", day},
                  {"compare", compare}},
       .required = {"metric"},
       .idempotent = true,
       .output = comparisonOutput(),
       .pages = "rows",
       .writer = comparePeriods},
      {.name = "what_changed",
       .title = "What Changed",
       .summary =
           "The notable changes in the numbers: a day or week far from usual, a new high or "
           "low, a site whose numbers stopped, an app rating that moved, a day with three or "
           "more reviews of 1 or 2 stars of one app. Without arguments: the "
           "latest complete day and the last 7 days, strongest first. Give days, or start and "
           "end (YYYY-MM-DD), to look further back.",
       .fields = {{"days", dayCount}, {"start", text}, {"end", text}},
       .idempotent = true,
       .output = findingsOutput(),
       .pages = "findings",
       .handler = whatChanged},
      {.name = "list_reviews",
       .title = "List App Reviews",
       .summary = std::string("Customer reviews of the tracked App Store apps stored by the last "
                              "refresh, newest first: stars, title, body, reviewer, territory "
                              "and day. Filter by app_ids, stars (a list of 1 to 5, e.g. [1, 2] "
                              "for the low ones), days (the last N days and today) and limit "
                              "(1 to 500, default 50). ") +
                  kUntrustedReviewText,
       .fields = {{"app_ids", subjectList},
                  {"stars",
                   {{"type", "array"},
                    {"items", {{"type", "integer"}, {"minimum", 1}, {"maximum", 5}}}}},
                  {"days", dayCount},
                  {"limit", {{"type", "integer"}, {"minimum", 1}, {"maximum", 500}}}},
       .idempotent = true,
       .output = reviewsOutput(),
       .pages = "reviews",
       .handler = listReviews},
      {.name = "discover_ga4_properties",
       .title = "Find GA4 Properties",
       .summary =
           "Find every GA4 property the signed-in Google account can read, marked with whether "
           "it is already tracked.",
       .network = true,
       .idempotent = true,
       .output = propertiesOutput(),
       .pages = "properties",
       .handler = discoverProperties},
      {.name = "add_site",
       .title = "Add Site",
       .summary = "Track a website. Use the property ID from discover_ga4_properties.",
       .fields = {{"name", text}, {"ga4_property_id", text}, {"url", text}},
       .required = {"name", "ga4_property_id"},
       .writes = true,
       .handler = addSite},
      {.name = "update_site",
       .title = "Update Site",
       .summary = "Rename a site or change its GA4 property or URL.",
       .fields = {{"site_id", text}, {"name", text}, {"ga4_property_id", text}, {"url", text}},
       .required = {"site_id"},
       .writes = true,
       .idempotent = true,
       .handler = updateSite},
      {.name = "archive_site",
       .title = "Archive Site",
       .summary = "Stop tracking a site. Its history is kept and it can be restored.",
       .fields = {{"site_id", text}},
       .required = {"site_id"},
       .writes = true,
       .destructive = true,
       .idempotent = true,
       .handler = archiveSite},
      {.name = "add_app",
       .title = "Add App",
       .summary = "Track an App Store app by its Apple ID, optionally linked to its website.",
       .fields = {{"apple_id", text}, {"name", text}, {"site_id", text}},
       .required = {"apple_id", "name"},
       .writes = true,
       .idempotent = true,
       .handler = addApp},
      {.name = "create_dashboard",
       .title = "Create Dashboard",
       .summary = "Create an empty dashboard.",
       .fields = {{"name", text}},
       .required = {"name"},
       .writes = true,
       .handler = createDashboard},
      {.name = "add_widget",
       .title = "Add Widget",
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
       .title = "Remove Widget",
       .summary = "Remove a widget from a dashboard.",
       .fields = {{"dashboard_id", text}, {"widget_id", text}},
       .required = {"dashboard_id", "widget_id"},
       .writes = true,
       .destructive = true,
       .idempotent = true,
       .handler = removeWidget},
      {.name = "refresh_all",
       .title = "Refresh All Sources",
       .summary =
           "Pull fresh numbers from Google Analytics and App Store Connect now, then sync to "
           "iPhone.",
       .writes = true,
       .network = true,
       .handler = refreshAll},
      {.name = "set_app_store_key",
       .title = "Save App Store Connect Key",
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
      {.name = "add_note",
       .title = "Add Note",
       .summary =
           "Write a note on the timeline: what happened on a day (or from day to last_day, "
           "YYYY-MM-DD), such as a launch or a price change, about the sites or apps in site_ids "
           "(omit for all). It shows on every chart of those days. At most 200 characters.",
       .fields = {{"text", text}, {"day", text}, {"last_day", text}, {"site_ids", subjectList}},
       .required = {"text", "day"},
       .writes = true,
       .handler = addNote},
      {.name = "list_notes",
       .title = "List Notes",
       .summary =
           "Notes on the timeline of the last N days and later, or of the days from start to "
           "end (YYYY-MM-DD; start alone: that day and later), newest first, for the sites or "
           "apps in site_ids (omit for all). Notes Quillmar wrote itself are marked automatic.",
       .fields = {{"site_ids", subjectList}, {"days", dayCount}, {"start", day}, {"end", day}},
       .idempotent = true,
       .output = notesOutput(),
       .pages = "notes",
       .handler = listNotes},
      {.name = "remove_note",
       .title = "Remove Note",
       .summary = "Remove a note by the note_id that add_note or list_notes gave.",
       .fields = {{"note_id", text}},
       .required = {"note_id"},
       .writes = true,
       .destructive = true,
       .handler = removeNote},
  };
}

json inputSchema(const Tool& tool) {
  return {{"type", "object"},
          {"properties", tool.fields},
          {"required", tool.required},
          {"additionalProperties", false}};
}

}  // namespace

const std::vector<Tool>& catalogue() {
  static const std::vector<Tool> tools = [] {
    std::vector<Tool> made = makeCatalogue();
    for (Tool& tool : made) {
      if (tool.pages.empty()) continue;
      tool.fields["cursor"] = cursorField();
      tool.output = withPageFields(std::move(tool.output));
    }
    return made;
  }();
  return tools;
}

json toolEntry(const Tool& tool, ProtocolEra era) {
  if (era == ProtocolEra::modern) {
    json entry = {
        {"name", tool.name},
        {"title", tool.title},
        {"description", tool.summary},
        {"inputSchema", inputSchema(tool)},
        {"annotations",
         {{"readOnlyHint", !tool.writes},
          {"destructiveHint", tool.destructive},
          {"idempotentHint", tool.idempotent},
          {"openWorldHint", tool.network}}},
    };
    if (!tool.output.is_null()) entry["outputSchema"] = tool.output;
    return entry;
  }
  json entry = {
      {"name", tool.name},
      {"description", tool.summary},
      {"inputSchema", inputSchema(tool)},
      {"annotations",
       {{"readOnlyHint", !tool.writes},
        {"destructiveHint", false},
        {"openWorldHint", tool.network}}},
  };
  if (!tool.output.is_null()) entry["outputSchema"] = tool.output;
  return entry;
}

}  // namespace quillmar
