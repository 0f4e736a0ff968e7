#pragma once

// How the data sources talk HTTP: a request value, the answer, and the session that sends one
// request and waits for its answer. `HttpSession::shared()` is the process-wide libcurl session
// (CurlSession); it keeps no state between requests and may be used from any thread.
//
// Only http and https are spoken. Whether a request may follow a redirect is a property of its
// kind (RequestKind): every request carries a credential unless it is declared public, so a
// token refresh, a code exchange, a signed API call, a cloud database call and any request
// added later never follow a redirect: the 3xx answer is returned as it is, and the credential
// cannot be led to another server or onto plain http. A public request follows at most
// kMaxRedirects redirects, to https addresses only.
//
// `send` throws HttpError when no HTTP answer arrives (no connection, host not found, TLS
// failure, time-out, connection closed early, a redirect refused, a body larger than the
// request allows). Any answer, whatever its status, is returned.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/network/network_limits.h"

namespace quillmar {

// What a request carries, which decides whether it may be redirected.
enum class RequestKind {
  // A secret in its address, headers or body (a token, a code, a signed bearer token): never
  // redirected. What a request is unless it says otherwise.
  credentialed,
  // A request for public data that carries nothing secret (the ratings lookup, the update
  // feed): may follow redirects to https addresses.
  publicData,
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The longest the whole exchange may take, connecting included.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
  // The largest body the answer may have; the transfer stops as soon as it grows beyond.
  std::size_t maxBodySize = kMaxJsonAnswerSize;
  RequestKind kind = RequestKind::credentialed;
};

// Whether `request` may follow a redirect: only a public one, and never one that carries an
// "Authorization" header all the same.
bool followsRedirects(const HttpRequest& request);

struct HttpResponse {
  int status = 0;
  std::string body;
  // The final answer's header fields as sent (names in the server's case), in order.
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header field called `name` (in any case), or "" when there is none.
  std::string header(std::string_view name) const;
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
