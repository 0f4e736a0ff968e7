#pragma once

// How the data sources talk HTTP: a request value, the answer, and the session that sends one
// request and waits for its answer. `HttpSession::shared()` is the process-wide libcurl session
// (CurlSession); it keeps no state between requests and may be used from any thread.
//
// Only http and https are spoken. A request that carries a credential (an "Authorization"
// header, or a secret in its body) never follows a redirect: its 3xx answer is returned as it
// is, so the credential cannot be led to another server or onto plain http. Any other request
// follows at most kMaxRedirects redirects, to https addresses only.
//
// `send` throws HttpError when no HTTP answer arrives (no connection, host not found, TLS
// failure, time-out, connection closed early, a redirect refused, a body larger than the
// request allows). Any answer, whatever its status, is returned.

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kit/network/network_limits.h"

namespace quillmar {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The longest the whole exchange may take, connecting included.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
  // The largest body the answer may have; the transfer stops as soon as it grows beyond.
  std::size_t maxBodySize = kMaxJsonAnswerSize;
  // The body carries a secret (a refresh token): the request is never redirected. A request
  // with an "Authorization" header is treated so without saying.
  bool sendsSecret = false;
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

// A request that got no answer. what() is the transport's description, e.g. "Timeout was
// reached" or "Couldn't connect to server".
class HttpError : public std::runtime_error {
 public:
  HttpError(int code, const std::string& description, bool timedOut)
      : std::runtime_error(description), code_(code), timedOut_(timedOut) {}

  // The transport's error code (a CURLcode).
  int code() const { return code_; }
  bool timedOut() const { return timedOut_; }

 private:
  int code_;
  bool timedOut_;
};

class HttpSession {
 public:
  static HttpSession& shared();

  virtual ~HttpSession() = default;
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace quillmar
