#pragma once

// A tool the agent server offers, and how it is listed to agents.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar {

struct Tool {
  std::string name;
  std::string summary;                               // the description agents read
  nlohmann::json fields = nlohmann::json::object();  // argument name -> JSON schema
  std::vector<std::string> required;
  bool writes = false;       // changes the workspace or credentials: gated by "agents can write"
  bool network = false;      // reaches outside services
  bool credentials = false;  // stores credentials: gated by "agents can set keys" as well

  bool operator==(const Tool&) const = default;
};

// The tools in the order "tools/list" presents them.
const std::vector<Tool>& catalogue();

// The entry of `tool` in the "tools/list" answer: name, description, input schema and hints.
nlohmann::json toolEntry(const Tool& tool);

}  // namespace quillmar
