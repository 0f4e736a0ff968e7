#include "kit/agent/protocol_versions.h"

namespace quillmar {

nlohmann::json supportedVersions() {
  nlohmann::json versions = nlohmann::json::array();
  for (std::string_view version : modernVersions) versions.push_back(version);
  for (std::string_view version : legacyVersions) versions.push_back(version);
  return versions;
}

}  // namespace quillmar
