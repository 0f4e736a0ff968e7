#pragma once

// The tools the agent server offers, and how they are listed to agents.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/agent/protocol_versions.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

class MCPServer;
class ToolAnswer;

// Runs one tool call: the server, the workspace as loaded for this call, the call's arguments
// and its day count. Returns the result object, or throws the tool's failure.
using ToolHandler = nlohmann::json (*)(MCPServer& server, const Workspace& workspace,
                                       const nlohmann::json& arguments, int days);
// The same for a read tool that writes its answer into `answer` (tool_answer.h), just cleared,
// rather than returning it: what the tools with long answers do.
using AnswerWriter = void (*)(MCPServer& server, const Workspace& workspace,
                              const nlohmann::json& arguments, int days, ToolAnswer& answer);

struct Tool {
  std::string name;
  std::string title;                                 // a short name hosts show people
  std::string summary;                               // the description agents read
  nlohmann::json fields = nlohmann::json::object();  // argument name -> JSON schema
  std::vector<std::string> required;
  bool writes = false;       // changes the workspace or credentials: gated by "agents can write"
  bool network = false;      // reaches outside services
  bool credentials = false;  // stores credentials: gated by "agents can set keys" as well
  // Hints for hosts deciding what to run without asking; they change nothing the tool does.
  bool destructive = false;  // removes or hides something the person set up
  bool idempotent = false;   // a repeat with the same arguments leaves everything as it was
  // The JSON Schema of the result object (output_schemas.h), or null: a read tool declares one.
  nlohmann::json output;
  // The array of the result that a long answer is cut into pages of (answer_pages.h), or
  // empty: such a tool takes a "cursor" and its output schema has the page fields.
  std::string pages;
  // What runs the tool: one of the two.
  ToolHandler handler = nullptr;
  AnswerWriter writer = nullptr;  // only for a tool that does not write

  bool operator==(const Tool&) const = default;
};

// Every tool, in the order "tools/list" presents them.
const std::vector<Tool>& catalogue();

// The entry of `tool` in the "tools/list" answer: name, description, input schema and hints.
// Legacy-era clients get the entry they have always had (read-only and open-world hints);
// modern-era clients get the title and every hint as well. Both get the output schema.
nlohmann::json toolEntry(const Tool& tool, ProtocolEra era = ProtocolEra::legacy);

}  // namespace quillmar
