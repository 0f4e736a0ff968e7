#pragma once

// The six tools that let an agent look at the workspace and the stored numbers without changing
// anything. Each is a ToolHandler or, for the two with long answers, an AnswerWriter (see
// tool.h); each throws AnalyticsError for bad arguments and passes the store's errors on.

#include <nlohmann/json.hpp>

#include "kit/agent/tool_answer.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

class MCPServer;

// Counts of active sites, apps and dashboards, the latest stored day, which credentials are
// stored, and the two agent settings.
nlohmann::json getStatus(MCPServer& server, const Workspace& workspace,
                         const nlohmann::json& arguments, int days);
// Every site, archived ones too.
nlohmann::json listSites(MCPServer& server, const Workspace& workspace,
                         const nlohmann::json& arguments, int days);
nlohmann::json listApps(MCPServer& server, const Workspace& workspace,
                        const nlohmann::json& arguments, int days);
// The dashboards in their stored JSON form.
nlohmann::json listDashboards(MCPServer& server, const Workspace& workspace,
                              const nlohmann::json& arguments, int days);
// One row per stored point of a metric in the period asked for (period_arguments.h: the last
// `days` days, or "start" to "end"), oldest day first, then by subject; totals only, or the
// slices of one breakdown dimension. With "compare", the rows of the compared period as well.
// The answer names its periods, how many of their days come before the first stored number,
// and says so in "notes". Its "rows" page.
void queryMetric(MCPServer& server, const Workspace& workspace, const nlohmann::json& arguments,
                 int days, ToolAnswer& answer);
// Per subject (the sites of "site_ids" and the apps of "app_ids", or every subject), the total
// of the period asked for against the compared period ("compare", by default the period of
// the same length before it), with the change in whole percent; none when the compared period
// has no numbers. The apps of "app_ids" count their downloads over their platform slices. The
// answer names both periods and says in "notes" whose numbers begin inside them.
void comparePeriods(MCPServer& server, const Workspace& workspace, const nlohmann::json& arguments,
                    int days, ToolAnswer& answer);

}  // namespace quillmar
