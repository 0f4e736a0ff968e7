#pragma once

// Checking JSON Web Tokens from the outside: key pairs made by the openssl tool, the token's
// parts decoded here, and the signature verified by the openssl tool with the public key alone.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace quillmar::testing {

struct TestKeyPair {
  std::string privatePEM;  // PKCS#8, "-----BEGIN PRIVATE KEY-----"
  std::string publicPEM;
};

// `algorithm` and `options` as `openssl genpkey` takes them.
inline TestKeyPair makeKeyPair(const std::string& algorithm = "EC",
                               const std::string& option = "ec_paramgen_curve:P-256") {
  std::vector<std::string> arguments{"genpkey", "-algorithm", algorithm};
  if (!option.empty()) arguments.insert(arguments.end(), {"-pkeyopt", option});
  TestKeyPair pair;
  pair.privatePEM = runTool("openssl", arguments);
  pair.publicPEM = runTool("openssl", {"pkey", "-pubout"}, pair.privatePEM);
  return pair;
}

// Strict base64url without padding; throws on any other character or a dangling bit group.
inline std::string base64urlDecoded(std::string_view text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  if (text.size() % 4 == 1) throw std::invalid_argument("base64url text of impossible length");
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    const std::size_t value = alphabet.find(c);
    if (value == std::string::npos)
      throw std::invalid_argument("not base64url: " + std::string(1, c));
    bits = (bits << 6) | unsigned(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += char((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

struct DecodedToken {
  nlohmann::json header;
  nlohmann::json claims;
  std::string signingInput;  // the first two parts with their dot
  std::string signature;     // the third part, decoded
};

inline DecodedToken decodeToken(const std::string& token) {
  const std::size_t first = token.find('.');
  const std::size_t second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos ||
      token.find('.', second + 1) != std::string::npos) {
    throw std::invalid_argument("a token has three parts");
  }
  const std::string_view text(token);
  return {nlohmann::json::parse(base64urlDecoded(text.substr(0, first))),
          nlohmann::json::parse(base64urlDecoded(text.substr(first + 1, second - first - 1))),
          token.substr(0, second), base64urlDecoded(text.substr(second + 1))};
}

// The DER form (SEQUENCE of two INTEGERs) of a raw 64-byte r ‖ s signature.
inline std::string derSignature(const std::string& raw) {
  auto integer = [](std::string number) {
    while (number.size() > 1 && number[0] == '\0') number.erase(0, 1);
    if (static_cast<unsigned char>(number[0]) & 0x80) number.insert(0, 1, '\0');
    return std::string{0x02, char(number.size())} + number;
  };
  const std::string body = integer(raw.substr(0, 32)) + integer(raw.substr(32, 32));
  return std::string{0x30, char(body.size())} + body;
}

// Whether `openssl dgst -sha256 -verify` accepts the raw r ‖ s `signature` of `message` under
// `publicPEM`.
inline bool verifiesSignature(const std::string& message, const std::string& signature,
                              const std::string& publicPEM) {
  if (signature.size() != 64) return false;
  const TempFolder folder;
  writeText(folder / "public.pem", publicPEM);
  writeText(folder / "signature.der", derSignature(signature));
  writeText(folder / "input", message);
  const ChildResult result = runToolUnchecked(
      "openssl", {"dgst", "-sha256", "-verify", (folder / "public.pem").string(), "-signature",
                  (folder / "signature.der").string(), (folder / "input").string()});
  return result.status == 0 && result.out.find("Verified OK") != std::string::npos;
}

// Whether the token's signature verifies under `publicPEM`.
inline bool verifies(const std::string& token, const std::string& publicPEM) {
  const DecodedToken decoded = decodeToken(token);
  return verifiesSignature(decoded.signingInput, decoded.signature, publicPEM);
}

}  // namespace quillmar::testing
