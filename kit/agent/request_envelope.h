#pragma once

// The `_meta` envelope every request of the modern protocol era carries: the revision the
// request speaks, the capabilities of the client for this request and, optionally, who the
// client is. Nothing of it outlives the request.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quillmar {

struct RequestEnvelope {
  // The `_meta` keys of the envelope.
  static constexpr const char* protocolVersionKey = "io.modelcontextprotocol/protocolVersion";
  static constexpr const char* clientCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";
  static constexpr const char* clientInfoKey = "io.modelcontextprotocol/clientInfo";
  static constexpr const char* logLevelKey = "io.modelcontextprotocol/logLevel";

  std::string protocolVersion;
  std::optional<std::string> clientName;  // as sent, not cut

  // Whether the request parameters `params` carry any key of the envelope: a request that does
  // speaks the modern era, whatever else it holds. Never throws.
  static bool present(const nlohmann::json& params);

  // Reads and checks the envelope of `params`. Throws ProtocolError: -32602 (invalid params)
  // when it is missing or a field has the wrong form, -32022 with the supported versions when
  // it names a revision the modern era does not speak (checked before the other fields, so a
  // client of a later revision learns what to speak even if its envelope differs).
  static RequestEnvelope read(const nlohmann::json& params);
};

}  // namespace quillmar
