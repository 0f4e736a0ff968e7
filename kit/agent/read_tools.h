#pragma once

// The six tools that let an agent look at the workspace and the stored numbers without changing
// anything. Each is a ToolHandler (see tool.h); each throws AnalyticsError for bad arguments
// and passes the store's errors on.

#include <nlohmann/json.hpp>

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
// One row per stored point of a metric in the last `days` days, oldest day first, then by
// subject; totals only, or the slices of one breakdown dimension.
nlohmann::json queryMetric(MCPServer& server, const Workspace& workspace,
                           const nlohmann::json& arguments, int days);
// Per subject, the total of the last `days` days against the `days` days before, with the
// change in whole percent.
nlohmann::json comparePeriods(MCPServer& server, const Workspace& workspace,
                              const nlohmann::json& arguments, int days);

}  // namespace quillmar
