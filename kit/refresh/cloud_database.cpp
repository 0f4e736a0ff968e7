#include "kit/refresh/cloud_database.h"

#include "kit/workspace/json_text.h"

namespace quillmar {

std::optional<std::string> CloudDatabase::readAsset(const CloudAsset& asset) {
  if (asset.file.empty()) return std::nullopt;
  const std::optional<JsonText> text = JsonText::readFile(asset.file);
  if (!text) return std::nullopt;
  return std::string(text->bytes());
}

}  // namespace quillmar
