#pragma once

// A request the agent server answers with a JSON-RPC error instead of a result: the error's
// code, its message (what()) and, where the protocol defines one, its data.

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace quillmar {

struct ProtocolError : std::runtime_error {
  ProtocolError(int code, const std::string& message, nlohmann::json data = nullptr)
      : std::runtime_error(message), code(code), data(std::move(data)) {}

  int code;
  nlohmann::json data;  // null: the answer carries no "data"
};

}  // namespace quillmar
