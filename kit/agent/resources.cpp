#include "kit/agent/resources.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "kit/agent/mcp_server.h"
#include "kit/agent/period_answer.h"
#include "kit/agent/protocol_error.h"
#include "kit/agent/what_changed.h"
#include "kit/insights/finding_text.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/percent_change.h"
#include "kit/workspace/period.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr std::string_view siteTemplate = "quillmar://site/{site_id}/summary";
constexpr std::string_view appTemplate = "quillmar://app/{app_id}/summary";
constexpr int summaryDays = 30;

// An id as one segment of a resource address: what a URI template's simple expansion keeps
// stays, every other byte is percent-encoded (ids come from the workspace file, which may hold
// anything).
std::string segment(const std::string& id) {
  constexpr std::string_view kept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string text;
  for (const char c : id) {
    if (kept.find(c) != std::string_view::npos) {
      text += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      text += '%';
      text += hex[byte >> 4];
      text += hex[byte & 15];
    }
  }
  return text;
}

std::string siteURI(const std::string& id) {
  return "quillmar://site/" + segment(id) + "/summary";
}
std::string appURI(const std::string& id) {
  return "quillmar://app/" + segment(id) + "/summary";
}

json entry(const std::string& uri, const std::string& name, const std::string& title,
           const std::string& description) {
  return {{"uri", uri},
          {"name", name},
          {"title", title},
          {"description", description},
          {"mimeType", "text/markdown"}};
}

// A metric's sums in the two periods, and the change shown for them: none ("new") when the
// compared days are not all within the subject's stored numbers, as with compare_periods.
struct ComparedSums {
  double current = 0;
  double previous = 0;
  std::optional<std::int64_t> percent;
};

// The two periods every summary compares, and the sums it shows.
class Sums {
 public:
  explicit Sums(MCPServer& server)
      : totals_(server.cache().totals()),
        current_(Period::lastDays(summaryDays, server.store().clock())),
        previous_(current_.before()) {}

  const Period& current() const { return current_; }

  // A site's metric (the totals without a breakdown) in both periods.
  ComparedSums site(Metric metric, const std::string& id) const {
    return compared(totals_.sum(metric, id, current_), totals_.sum(metric, id, previous_),
                    totals_.firstDay(metric, {id}));
  }
  // An app's metric, which the sales reports store per platform.
  ComparedSums app(Metric metric, const std::string& id) const {
    return compared(platforms(metric, id, current_), platforms(metric, id, previous_),
                    totals_.firstDay(metric, {id}, Breakdown::platform));
  }

 private:
  ComparedSums compared(double current, double previous,
                        const std::optional<std::string>& firstDay) const {
    return {.current = current,
            .previous = previous,
            .percent = shownPercentChange(current, previous, previous_, numbersFrom(firstDay))};
  }

  double platforms(Metric metric, const std::string& id, const Period& period) const {
    double total = 0;
    for (double value : totals_.labelled(metric, {id}, Breakdown::platform, period.dayKeys()))
      total += value;
    return total;
  }

  const DailyTotals& totals_;
  Period current_, previous_;
};

// A name as a table cell: a bar would end the cell.
std::string named(const std::string& name, const std::string& id) {
  std::string cell;
  for (char c : name) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell + " (`" + id + "`)";
}

std::string amount(double value) {
  return FindingFormats::plainNumber(value);
}

std::string change(const ComparedSums& sums) {
  if (!sums.percent) return "new";
  return (*sums.percent > 0 ? "+" : "") + std::to_string(*sums.percent) + "%";
}

std::string cell(const ComparedSums& sums) {
  return amount(sums.current) + " (" + change(sums) + ")";
}

std::string heading(const std::string& title, const Sums& sums) {
  return "# " + title + "\n\nThe last " + std::to_string(summaryDays) + " days (" +
         sums.current().firstKey() + " to " + sums.current().lastKey() +
         "), each with its change against the " + std::to_string(summaryDays) + " days before.\n";
}

// The sentences of the current findings about `subject` (every subject when empty).
std::string changes(const std::vector<Finding>& findings, const std::string& subject) {
  std::string text = "\n## What changed\n\n";
  bool any = false;
  for (const Finding& finding : findings) {
    if (!subject.empty() && finding.subject != subject) continue;
    text += "- " + finding.sentence + "\n";
    any = true;
  }
  return any ? text : text + "Nothing notable in the latest day or week.\n";
}

std::string siteRows(const Sums& sums, const std::vector<Site>& sites) {
  std::string text = "| Site | Visitors | Sessions | Page views |\n|---|---|---|---|\n";
  for (const Site& site : sites) {
    text += "| " + named(site.name, site.id) + " | " + cell(sums.site(Metric::users, site.id)) +
            " | " + cell(sums.site(Metric::sessions, site.id)) + " | " +
            cell(sums.site(Metric::pageViews, site.id)) + " |\n";
  }
  return text;
}

std::string appRows(const Sums& sums, const std::vector<StoreApp>& apps) {
  std::string text = "| App | Downloads | Redownloads |\n|---|---|---|\n";
  for (const StoreApp& app : apps) {
    text += "| " + named(app.name, app.id) + " | " + cell(sums.app(Metric::appDownloads, app.id)) +
            " | " + cell(sums.app(Metric::appRedownloads, app.id)) + " |\n";
  }
  return text;
}

json contents(const std::string& uri, std::string text) {
  return {
      {"contents",
       json::array({{{"uri", uri}, {"mimeType", "text/markdown"}, {"text", std::move(text)}}})}};
}

[[noreturn]] void notFound(const std::string& uri) {
  throw ProtocolError(-32602, "Resource not found", {{"uri", uri}});
}

}  // namespace

json resourceList(const Workspace& workspace) {
  json resources = json::array();
  resources.push_back(entry(std::string(portfolioSummaryURI), "portfolio-summary",
                            "Portfolio Summary",
                            "Every site and app with its last 30 days and change, and what "
                            "changed."));
  for (const Site& site : activeSites(workspace)) {
    resources.push_back(entry(siteURI(site.id), "site-" + site.id, site.name,
                              "The site's last 30 days, with its change and what changed."));
  }
  for (const StoreApp& app : workspace.apps) {
    resources.push_back(entry(appURI(app.id), "app-" + app.id, app.name,
                              "The app's last 30 days, with its change and what changed."));
  }
  return resources;
}

json resourceTemplates() {
  return json::array({
      {{"uriTemplate", siteTemplate},
       {"name", "site-summary"},
       {"title", "Site Summary"},
       {"description", "One site's last 30 days, with its change and what changed."},
       {"mimeType", "text/markdown"}},
      {{"uriTemplate", appTemplate},
       {"name", "app-summary"},
       {"title", "App Summary"},
       {"description", "One app's last 30 days, with its change and what changed."},
       {"mimeType", "text/markdown"}},
  });
}

json readResource(MCPServer& server, const Workspace& workspace, const std::string& uri) {
  const Sums sums(server);
  if (uri == portfolioSummaryURI) {
    std::string text = heading("Portfolio summary", sums);
    text += "\n## Sites\n\n" + siteRows(sums, activeSites(workspace));
    if (!workspace.apps.empty()) text += "\n## Apps\n\n" + appRows(sums, workspace.apps);
    return contents(uri, text + changes(currentFindings(server, workspace), ""));
  }
  for (const Site& site : workspace.sites) {
    if (uri != siteURI(site.id)) continue;
    std::string text = heading(site.name, sums) + "\n" + siteRows(sums, {site});
    if (site.archived) text += "\nThis site is archived: it is no longer refreshed.\n";
    return contents(uri, text + changes(currentFindings(server, workspace), site.id));
  }
  for (const StoreApp& app : workspace.apps) {
    if (uri != appURI(app.id)) continue;
    std::string text = heading(app.name, sums) + "\n" + appRows(sums, {app});
    return contents(uri, text + changes(currentFindings(server, workspace), app.id));
  }
  notFound(uri);
}

std::vector<std::string> templateVariableValues(const Workspace& workspace,
                                                const std::string& uriTemplate,
                                                const std::string& variable) {
  std::vector<std::string> values;
  if (uriTemplate == siteTemplate && variable == "site_id") {
    for (const Site& site : activeSites(workspace)) values.push_back(site.id);
  } else if (uriTemplate == appTemplate && variable == "app_id") {
    for (const StoreApp& app : workspace.apps) values.push_back(app.id);
  } else {
    throw ProtocolError(-32602,
                        "No template " + uriTemplate + " with the variable " + variable + ".");
  }
  return values;
}

}  // namespace quillmar
