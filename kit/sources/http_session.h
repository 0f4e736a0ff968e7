#pragma once

// How the data sources talk HTTP: a request value, the answer, and the session that sends one
// request and waits for its answer. `HttpSession::shared()` is the process-wide libcurl session
// (CurlSession); it keeps no state between requests and may be used from any thread.
//
// `send` throws HttpError when no HTTP answer arrives (no connection, host not found, TLS
// failure, time-out, connection closed early). Any answer, whatever its status, is returned.

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmar {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The longest the whole exchange may take, connecting included.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

struct HttpResponse {
  // The HTTP status, or 0 when the answer did not come from an HTTP server (a file URL).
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
