#pragma once

// A P-256 (prime256v1) private key for ECDSA signatures with SHA-256, loaded from PEM text: the
// PKCS#8 "PRIVATE KEY" form that App Store Connect hands out, or the older SEC 1 "EC PRIVATE
// KEY" form. Owns its OpenSSL key; movable, not copyable. `sign` may run on several threads at
// once; loading and signing never read the terminal (an encrypted key is refused, not prompted
// for).
//
// Throws SigningKeyError when the text holds no readable key or a key of another kind or curve,
// and when OpenSSL fails to sign. Its what() never contains any of the key's text.

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct evp_pkey_st;  // OpenSSL's EVP_PKEY

namespace quillmar {

class SigningKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class P256SigningKey {
 public:
  // The raw signature: r then s, each a 32-byte big-endian number.
  using Signature = std::array<unsigned char, 64>;

  static P256SigningKey fromPEM(std::string_view pem);

  // ECDSA over SHA-256 of `message`, with a fresh random nonce each time.
  Signature sign(std::string_view message) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  explicit P256SigningKey(std::unique_ptr<evp_pkey_st, Free> key) : key_(std::move(key)) {}

  std::unique_ptr<evp_pkey_st, Free> key_;
};

}  // namespace quillmar
