#include "kit/agent/tool.h"

namespace quillmar {

const std::vector<Tool>& catalogue() {
  static const std::vector<Tool> tools;
  return tools;
}

nlohmann::json toolEntry(const Tool& tool) {
  return {
      {"name", tool.name},
      {"description", tool.summary},
      {"inputSchema",
       {{"type", "object"},
        {"properties", tool.fields},
        {"required", tool.required},
        {"additionalProperties", false}}},
      {"annotations",
       {{"readOnlyHint", !tool.writes},
        {"destructiveHint", false},
        {"openWorldHint", tool.network}}},
  };
}

}  // namespace quillmar
