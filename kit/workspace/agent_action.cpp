#include "kit/workspace/agent_action.h"

namespace quillmar {

AgentAction AgentAction::make(std::string client, std::string tool, std::string summary) {
  return AgentAction{.id = Uuid::random(),
                     .at = currentTime(),
                     .client = std::move(client),
                     .tool = std::move(tool),
                     .summary = std::move(summary)};
}

}  // namespace quillmar
