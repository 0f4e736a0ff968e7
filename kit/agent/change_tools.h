#pragma once

// The tools that let an agent set up the workspace: find and track sites, add apps, build
// dashboards, refresh, and store the App Store Connect key. Each is a ToolHandler (see tool.h)
// that reads its arguments and runs the same change the window runs (kit/changes/), logged
// under the agent's client name. Every one but discoverProperties writes its change and an
// agent-log entry in one store update; a failing tool changes nothing and logs nothing.
// Failures are AnalyticsError texts, or the store's, keychain's and services' own errors passed
// on. Text arguments and the lists an agent can grow have limits (kit/changes/input_limits.h);
// a call beyond them fails and writes nothing.

#include <nlohmann/json.hpp>

#include "kit/workspace/workspace.h"

namespace quillmar {

class MCPServer;

// The readable GA4 properties, each marked when a site tracks it.
nlohmann::json discoverProperties(MCPServer& server, const Workspace& workspace,
                                  const nlohmann::json& arguments, int days);
// A new site for a numeric GA4 property that no active site tracks.
nlohmann::json addSite(MCPServer& server, const Workspace& workspace,
                       const nlohmann::json& arguments, int days);
// Renames, re-points or restores a site.
nlohmann::json updateSite(MCPServer& server, const Workspace& workspace,
                          const nlohmann::json& arguments, int days);
nlohmann::json archiveSite(MCPServer& server, const Workspace& workspace,
                           const nlohmann::json& arguments, int days);
// An app by Apple ID; an app already tracked is replaced and moves to the end.
nlohmann::json addApp(MCPServer& server, const Workspace& workspace,
                      const nlohmann::json& arguments, int days);
nlohmann::json createDashboard(MCPServer& server, const Workspace& workspace,
                               const nlohmann::json& arguments, int days);
nlohmann::json addWidget(MCPServer& server, const Workspace& workspace,
                         const nlohmann::json& arguments, int days);
nlohmann::json removeWidget(MCPServer& server, const Workspace& workspace,
                            const nlohmann::json& arguments, int days);
// Runs the server's refresh and logs its counts.
nlohmann::json refreshAll(MCPServer& server, const Workspace& workspace,
                          const nlohmann::json& arguments, int days);
// Stores the App Store Connect key; the private key comes from the environment only.
nlohmann::json setAppStoreKey(MCPServer& server, const Workspace& workspace,
                              const nlohmann::json& arguments, int days);

}  // namespace quillmar
