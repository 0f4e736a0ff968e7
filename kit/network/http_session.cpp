#include "kit/network/http_session.h"

#include <algorithm>

#include "kit/network/ascii_case.h"

namespace quillmar {

bool followsRedirects(const HttpRequest& request) {
  return request.kind == RequestKind::publicData &&
         std::none_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
           return equalsIgnoringAsciiCase(header.first, "Authorization");
         });
}

}  // namespace quillmar
