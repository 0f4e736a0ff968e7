#include "kit/sources/answer_fields.h"

namespace quillmar {
const nlohmann::json* memberAt(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::vector<const nlohmann::json*> objectsAt(const nlohmann::json& object, std::string_view key) {
  std::vector<const nlohmann::json*> objects;
  const nlohmann::json* list = memberAt(object, key);
  if (!list || !list->is_array()) return objects;
  for (const nlohmann::json& element : *list) {
    if (element.is_object()) objects.push_back(&element);
  }
  return objects;
}

std::optional<std::string> stringAt(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = memberAt(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace quillmar
