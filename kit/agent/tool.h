#pragma once

// The tools the agent server offers, and how they are listed to agents.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/workspace/workspace.h"

namespace quillmar {

class MCPServer;

// Runs one tool call: the server, the workspace as loaded for this call, the call's arguments
// and its day count. Returns the result object, or throws the tool's failure.
using ToolHandler = nlohmann::json (*)(MCPServer& server, const Workspace& workspace,
                                       const nlohmann::json& arguments, int days);

struct Tool {
  std::string name;
  std::string summary;                               // the description agents read
  nlohmann::json fields = nlohmann::json::object();  // argument name -> JSON schema
  std::vector<std::string> required;
  bool writes = false;       // changes the workspace or credentials: gated by "agents can write"
  bool network = false;      // reaches outside services
  bool credentials = false;  // stores credentials: gated by "agents can set keys" as well
  ToolHandler handler = nullptr;

  bool operator==(const Tool&) const = default;
};

// The sixteen tools, in the order "tools/list" presents them.
const std::vector<Tool>& catalogue();

// The entry of `tool` in the "tools/list" answer: name, description, input schema and hints.
nlohmann::json toolEntry(const Tool& tool);

}  // namespace quillmar
