#pragma once

// The HttpSession over libcurl: one easy handle per request, http and https only, redirects as
// HttpSession describes, bodies taken as they come (no transparent decompression) up to the
// request's limit, TLS through the system's certificate store. Thread-safe and stateless.

#include "kit/network/http_session.h"

namespace quillmar {

class CurlSession : public HttpSession {
 public:
  HttpResponse send(const HttpRequest& request) override;
};

}  // namespace quillmar
