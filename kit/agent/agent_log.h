#pragma once

// Every change an agent makes is written together with its agent-log entry: one store update
// applies the change to the workspace as it is on disk and puts the entry at the front of the
// log, which keeps its newest 500 entries.

#include <functional>
#include <string>

#include "kit/workspace/workspace.h"

namespace quillmar {

class MCPServer;

// Applies `change` and logs it under the server's client name and `tool`. When `change` throws,
// nothing is written and the error passes on; the store's errors pass on too. Returns the
// workspace as written.
Workspace recordChange(MCPServer& server, const std::string& tool, const std::string& summary,
                       const std::function<void(Workspace&)>& change);

}  // namespace quillmar
