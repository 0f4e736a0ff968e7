#include "kit/sources/google_authorization.h"

#include <nlohmann/json.hpp>

#include "kit/network/analytics_error.h"
#include "kit/network/form_encoded.h"

namespace quillmar {

std::string authorizationURL(const std::string& authBaseURL, const std::string& clientID,
                             const std::string& redirectURI, const PkceCodes& codes) {
  return authBaseURL + "/o/oauth2/v2/auth?" +
         formEncoded({{"client_id", clientID},
                      {"redirect_uri", redirectURI},
                      {"response_type", "code"},
                      {"scope", analyticsReadOnlyScope},
                      {"code_challenge", codes.challenge},
                      {"code_challenge_method", "S256"},
                      {"state", codes.state},
                      {"access_type", "offline"},
                      {"prompt", "consent"}});
}

void exchangeAuthorizationCode(HttpSession& session, Keychain& keychain,
                               const std::string& tokenBaseURL, const GoogleClient& client,
                               const std::string& code, const std::string& verifier,
                               const std::string& redirectURI) {
  const HttpRequest request{
      .method = "POST",
      .url = tokenBaseURL + "/token",
      .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
      .body = formEncoded(client.withSecret({{"client_id", client.id},
                                             {"code", code},
                                             {"code_verifier", verifier},
                                             {"grant_type", "authorization_code"},
                                             {"redirect_uri", redirectURI}})),
      .timeout = std::chrono::seconds(60),
  };
  const nlohmann::json answer = nlohmann::json::parse(session.send(request).body);
  const auto token = answer.is_object() ? answer.find("refresh_token") : answer.end();
  if (token == answer.end() || !token->is_string()) {
    throw AnalyticsError::badResponse("Google sign-in");
  }
  keychain.save(token->get<std::string>(), Keychain::Item::googleRefreshToken);
}

}  // namespace quillmar
