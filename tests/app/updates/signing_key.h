#pragma once

// A fresh Ed25519 key pair for tests of the update feed, and feeds signed with it.

#include <memory>
#include <optional>
#include <string>

#include <openssl/evp.h>

#include "app/updates/update_feed.h"

namespace quillmar::testing {

class SigningKey {
 public:
  SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

  // Base64 of the 32 raw public-key bytes, as the build's settings hold it.
  std::string publicKey() const {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_.get(), raw, &size);
    return base64(std::string(reinterpret_cast<char*>(raw), size));
  }

  std::string signature(const std::string& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    EVP_DigestSign(context.get(), signature, &size,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return base64(std::string(reinterpret_cast<char*>(signature), size));
  }

  // A feed for `release`, signed over `signedRelease` (by default the release itself).
  std::string feed(const UpdateRelease& release,
                   const std::optional<UpdateRelease>& signedRelease = std::nullopt) const {
    return R"({"version":")" + release.version + R"(","url":")" + release.url +
           R"(","signature":")" + signature(signedText(signedRelease.value_or(release))) + "\"}";
  }

  static std::string base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(std::size_t(length));
    return text;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

}  // namespace quillmar::testing
