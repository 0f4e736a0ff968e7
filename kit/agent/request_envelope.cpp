#include "kit/agent/request_envelope.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "kit/agent/protocol_error.h"
#include "kit/agent/protocol_versions.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr int invalidParams = -32602;
constexpr int unsupportedProtocolVersion = -32022;

constexpr std::array<std::string_view, 8> logLevels{"debug", "info",     "notice", "warning",
                                                    "error", "critical", "alert",  "emergency"};

const json* metaOf(const json& params) {
  if (!params.is_object()) return nullptr;
  const auto meta = params.find("_meta");
  return meta != params.end() && meta->is_object() ? &*meta : nullptr;
}

[[noreturn]] void malformed(const std::string& problem) {
  throw ProtocolError(invalidParams, "Invalid _meta envelope: " + problem);
}

bool isString(const json& object, const char* key) {
  const auto value = object.find(key);
  return value != object.end() && value->is_string();
}

}  // namespace

bool RequestEnvelope::present(const json& params) {
  const json* meta = metaOf(params);
  return meta && (meta->contains(protocolVersionKey) || meta->contains(clientCapabilitiesKey) ||
                  meta->contains(clientInfoKey) || meta->contains(logLevelKey));
}

RequestEnvelope RequestEnvelope::read(const json& params) {
  const json* meta = metaOf(params);
  if (!meta || !present(params)) {
    throw ProtocolError(invalidParams, std::string("Missing _meta envelope: requests need ") +
                                           protocolVersionKey + " and " + clientCapabilitiesKey +
                                           ".");
  }
  RequestEnvelope envelope;
  if (!isString(*meta, protocolVersionKey)) {
    malformed(std::string(protocolVersionKey) + " must be a string.");
  }
  envelope.protocolVersion = meta->at(protocolVersionKey).get<std::string>();
  if (std::ranges::find(modernVersions, envelope.protocolVersion) == modernVersions.end()) {
    throw ProtocolError(
        unsupportedProtocolVersion, "Unsupported protocol version",
        {{"supported", supportedVersions()}, {"requested", envelope.protocolVersion}});
  }
  if (const auto capabilities = meta->find(clientCapabilitiesKey);
      capabilities == meta->end() || !capabilities->is_object()) {
    malformed(std::string(clientCapabilitiesKey) + " must be an object.");
  }
  if (const auto client = meta->find(clientInfoKey); client != meta->end()) {
    if (!client->is_object() || !isString(*client, "name") || !isString(*client, "version")) {
      malformed(std::string(clientInfoKey) + " must be an object with a name and a version.");
    }
    envelope.clientName = client->at("name").get<std::string>();
  }
  if (const auto level = meta->find(logLevelKey); level != meta->end()) {
    if (!level->is_string() ||
        std::ranges::find(logLevels, level->get_ref<const std::string&>()) == logLevels.end()) {
      malformed(std::string(logLevelKey) + " must be a log level such as \"info\".");
    }
  }
  return envelope;
}

}  // namespace quillmar
