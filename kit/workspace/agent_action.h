#pragma once

// One entry of the agent log: a change an agent made to the workspace.

#include <string>

#include "kit/workspace/timestamp.h"
#include "kit/workspace/uuid.h"

namespace quillmar {

struct AgentAction {
  Uuid id;
  Timestamp at;
  std::string client;   // the agent client's name as it introduced itself
  std::string tool;     // the tool that made the change
  std::string summary;  // one line describing the change

  // A new entry with a random id, stamped with the current time.
  static AgentAction make(std::string client, std::string tool, std::string summary);

  bool operator==(const AgentAction&) const = default;
};

}  // namespace quillmar
