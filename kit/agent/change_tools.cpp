#include "kit/agent/change_tools.h"

#include <algorithm>
#include <set>

#include "kit/agent/agent_log.h"
#include "kit/agent/input_limits.h"
#include "kit/agent/mcp_server.h"
#include "kit/agent/tool_arguments.h"
#include "kit/network/analytics_error.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/app_store_key.h"
#include "kit/sources/google_analytics.h"
#include "kit/workspace/make_id.h"

namespace quillmar {
namespace {

using nlohmann::json;

// The optional property identifier of `arguments`; one that is not ASCII digits is refused,
// since the report requests could never use it.
std::optional<std::string> propertyArgument(const json& arguments) {
  std::optional<std::string> property = stringArgument(arguments, "ga4_property_id");
  if (property && !GoogleAnalytics::isPropertyID(*property)) {
    throw AnalyticsError::missing("ga4_property_id is the numeric property ID, e.g. 564127557.");
  }
  return property;
}

std::optional<Url> urlArgument(const json& arguments) {
  const std::optional<std::string> text = stringArgument(arguments, "url");
  return text ? Url::parse(*text) : std::nullopt;
}

template <typename Record>
std::set<std::string> idsOf(const std::vector<Record>& records) {
  std::set<std::string> ids;
  for (const Record& record : records) ids.insert(record.id);
  return ids;
}

Site& siteWithID(Workspace& workspace, const std::string& id) {
  const auto site = std::find_if(workspace.sites.begin(), workspace.sites.end(),
                                 [&](const Site& s) { return s.id == id; });
  if (site == workspace.sites.end()) throw AnalyticsError::missing("No site " + id + ".");
  return *site;
}

Dashboard& dashboardWithID(Workspace& workspace, const std::string& id) {
  const auto dashboard = std::find_if(workspace.dashboards.begin(), workspace.dashboards.end(),
                                      [&](const Dashboard& d) { return d.id == id; });
  if (dashboard == workspace.dashboards.end())
    throw AnalyticsError::missing("No dashboard " + id + ".");
  return *dashboard;
}

// Refuses one more record when `place` holds `limit` of them already.
void checkRoom(std::size_t count, std::size_t limit, std::string_view place,
               std::string_view records) {
  if (count < limit) return;
  throw AnalyticsError::notAllowed("A " + std::string(place) + " holds at most " +
                                   std::to_string(limit) + " " + std::string(records) + ".");
}

void nothing(Workspace&) {}

const json ok = {{"ok", true}};

}  // namespace

json discoverProperties(MCPServer& server, const Workspace& workspace, const json&, int) {
  std::set<std::string> tracked;
  for (const Site& site : workspace.sites) {
    if (site.ga4PropertyID) tracked.insert(*site.ga4PropertyID);
  }
  json properties = json::array();
  for (const GoogleAnalytics::Property& property : server.hooks().discover()) {
    properties.push_back({{"id", property.id},
                          {"name", property.name},
                          {"account", property.account},
                          {"tracked", tracked.contains(property.id)}});
  }
  return {{"properties", std::move(properties)}};
}

json addSite(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string name = requiredArgument(arguments, "name");
  requiredArgument(arguments, "ga4_property_id");  // names a missing one before its form
  const std::string property = *propertyArgument(arguments);
  std::string id;
  recordChange(server, "add_site", "Added " + name + " (GA4 " + property + ")",
               [&](Workspace& workspace) {
                 for (const Site& site : activeSites(workspace)) {
                   if (site.ga4PropertyID == property) {
                     throw AnalyticsError::notAllowed("That property is already tracked.");
                   }
                 }
                 checkRoom(workspace.sites.size(), kMaxSites, "workspace",
                           "sites, archived ones included");
                 id = makeID(name, idsOf(workspace.sites));
                 workspace.sites.push_back({.id = id,
                                            .name = name,
                                            .url = urlArgument(arguments),
                                            .ga4PropertyID = property,
                                            .colorIndex = int(workspace.sites.size() % 7)});
               });
  return {{"site_id", id}, {"next", "Call refresh_all to load its numbers."}};
}

json updateSite(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string id = requiredArgument(arguments, "site_id");
  const std::optional<std::string> property = propertyArgument(arguments);
  recordChange(server, "update_site", "Updated site " + id, [&](Workspace& workspace) {
    Site& site = siteWithID(workspace, id);
    if (auto name = stringArgument(arguments, "name")) site.name = *name;
    if (property) site.ga4PropertyID = *property;
    if (stringArgument(arguments, "url")) site.url = urlArgument(arguments);
    site.archived = false;  // updating is also how an archived site comes back
  });
  return ok;
}

json archiveSite(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string id = requiredArgument(arguments, "site_id");
  recordChange(server, "archive_site", "Archived site " + id,
               [&](Workspace& workspace) { siteWithID(workspace, id).archived = true; });
  return ok;
}

json addApp(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string appleID = requiredArgument(arguments, "apple_id");
  const std::string name = requiredArgument(arguments, "name");
  recordChange(
      server, "add_app", "Added app " + name + " (" + appleID + ")", [&](Workspace& workspace) {
        std::erase_if(workspace.apps, [&](const StoreApp& app) { return app.id == appleID; });
        checkRoom(workspace.apps.size(), kMaxApps, "workspace", "apps");
        workspace.apps.push_back(
            {.id = appleID, .name = name, .siteID = stringArgument(arguments, "site_id")});
      });
  return ok;
}

json createDashboard(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string name = requiredArgument(arguments, "name");
  std::string id;
  recordChange(server, "create_dashboard", "Created dashboard “" + name + "”",
               [&](Workspace& workspace) {
                 checkRoom(workspace.dashboards.size(), kMaxDashboards, "workspace",
                           "dashboards");
                 id = makeID(name, idsOf(workspace.dashboards));
                 workspace.dashboards.push_back({.id = id, .name = name});
               });
  return {{"dashboard_id", id}};
}

json addWidget(MCPServer& server, const Workspace&, const json& arguments, int days) {
  const std::string dashboardID = requiredArgument(arguments, "dashboard_id");
  const std::string title = requiredArgument(arguments, "title");
  const std::optional<Kind> kind = enumFromName<Kind>(requiredArgument(arguments, "kind"));
  if (!kind) throw AnalyticsError::missing("Unknown kind or metric.");
  const std::optional<Metric> metric = enumFromName<Metric>(requiredArgument(arguments, "metric"));
  if (!metric) throw AnalyticsError::missing("Unknown kind or metric.");
  std::vector<std::string> subjects = subjectArgument(arguments);
  if (subjects.size() > kMaxSubjectsPerWidget) {
    throw AnalyticsError::notAllowed("A widget draws at most " +
                                     std::to_string(kMaxSubjectsPerWidget) +
                                     " sites or apps; leave out site_ids to draw all of them.");
  }

  std::string id;
  recordChange(server, "add_widget", "Added “" + title + "” to " + dashboardID,
               [&](Workspace& workspace) {
                 Dashboard& dashboard = dashboardWithID(workspace, dashboardID);
                 checkRoom(dashboard.widgets.size(), kMaxWidgetsPerDashboard, "dashboard",
                           "widgets");
                 id = makeID(title, idsOf(dashboard.widgets));
                 dashboard.widgets.push_back({.id = id,
                                              .title = title,
                                              .kind = *kind,
                                              .metric = *metric,
                                              .subjects = subjects,
                                              .days = days,
                                              .breakdown = stringArgument(arguments, "breakdown"),
                                              .event = stringArgument(arguments, "event")});
               });
  return {{"widget_id", id}};
}

json removeWidget(MCPServer& server, const Workspace&, const json& arguments, int) {
  const std::string dashboardID = requiredArgument(arguments, "dashboard_id");
  const std::string widgetID = requiredArgument(arguments, "widget_id");
  recordChange(server, "remove_widget", "Removed widget " + widgetID + " from " + dashboardID,
               [&](Workspace& workspace) {
                 std::erase_if(dashboardWithID(workspace, dashboardID).widgets,
                               [&](const Widget& widget) { return widget.id == widgetID; });
               });
  return ok;
}

json refreshAll(MCPServer& server, const Workspace&, const json&, int) {
  const RefreshReport report = server.hooks().refresh();
  std::string summary = "Refreshed " + std::to_string(report.updated.size()) + " sources";
  if (!report.failed.empty()) summary += ", " + std::to_string(report.failed.size()) + " failed";
  recordChange(server, "refresh_all", summary, nothing);
  return {{"updated", report.updated}, {"failed", report.failed}, {"points", report.points}};
}

json setAppStoreKey(MCPServer& server, const Workspace&, const json& arguments, int) {
  const auto key = server.environment().find("QUILLMAR_ASC_PRIVATE_KEY");
  if (key == server.environment().end() || key->second.empty()) {
    throw AnalyticsError::missing(
        "Start this MCP process with QUILLMAR_ASC_PRIVATE_KEY set to the .p8 contents (from your "
        "secret "
        "manager).");
  }
  const auto replace = arguments.find("replace_existing");
  if (AppStoreConnect(HttpSession::shared(), server.keychain()).isConfigured() &&
      !(replace != arguments.end() && *replace == true)) {
    throw AnalyticsError::notAllowed(
        "A key is already saved. Pass replace_existing: true to change it.");
  }
  // Every argument is read before anything is stored, so a missing one changes nothing.
  const AppStoreKey appStoreKey{
      .keyID = requiredArgument(arguments, "key_id"),
      .issuerID = requiredArgument(arguments, "issuer_id"),
      .vendorNumber = requiredArgument(arguments, "vendor_number"),
      .privateKey = key->second,
  };
  appStoreKey.save(server.keychain());
  recordChange(server, "set_app_store_key", "Saved an App Store Connect key", nothing);
  return {{"saved", true}};
}

}  // namespace quillmar
