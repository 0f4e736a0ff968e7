#include "app/updates/build_settings.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace quillmar {
namespace {

std::optional<std::string> nonEmptyText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string() ||
      found->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

}  // namespace

BuildSettings BuildSettings::fromJSON(std::string_view text) {
  const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (!object.is_object()) return {};
  return {nonEmptyText(object, "updateFeedURL"), nonEmptyText(object, "updatePublicKey")};
}

BuildSettings BuildSettings::embedded() {
  QFile file(":/quillmar/build_settings.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return fromJSON(file.readAll().toStdString());
}

}  // namespace quillmar
