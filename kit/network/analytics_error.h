#pragma once

// The one error type of the data-source clients, the sign-in flow, the cloud publisher and the
// agent server's tools. what() is the complete sentence the user and agents see.

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar {

class AnalyticsError : public std::runtime_error {
 public:
  enum class Case { notSignedIn, badResponse, http, missing, notAllowed };

  // "Sign in to " + service + " in Settings → Sources & keys."
  static AnalyticsError notSignedIn(std::string service);
  // service + " sent a response the app couldn't read."
  static AnalyticsError badResponse(std::string service);
  // "Request failed (" + status + "): " + the first 200 user-perceived characters of the body,
  // invalid UTF-8 shown as replacement characters.
  static AnalyticsError http(int status, std::string_view body);
  static AnalyticsError missing(std::string message);
  static AnalyticsError notAllowed(std::string message);

  Case kind() const { return case_; }
  // The service name, the message, or for `http` the body as received, cut to its first
  // kKeptErrorBodySize bytes.
  const std::string& payload() const { return payload_; }
  int status() const { return status_; }

 private:
  AnalyticsError(Case kind, std::string description, std::string payload, int status = 0)
      : std::runtime_error(std::move(description)),
        case_(kind),
        payload_(std::move(payload)),
        status_(status) {}

  Case case_;
  std::string payload_;
  int status_;
};

}  // namespace quillmar
