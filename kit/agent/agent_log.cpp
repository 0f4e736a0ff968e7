#include "kit/agent/agent_log.h"

#include "kit/agent/mcp_server.h"

namespace quillmar {

Workspace recordChange(MCPServer& server, const std::string& tool, const std::string& summary,
                       const std::function<void(Workspace&)>& change) {
  return server.store().update([&](Workspace& workspace) {
    change(workspace);
    auto& log = workspace.agentLog;
    log.insert(log.begin(), AgentAction::make(server.clientName(), tool, summary));
    if (log.size() > Workspace::agentLogLimit) log.resize(Workspace::agentLogLimit);
  });
}

}  // namespace quillmar
