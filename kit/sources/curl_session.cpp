#include "kit/sources/curl_session.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace quillmar {
namespace {

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t appendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

HttpError failure(CURLcode code) {
  return HttpError(int(code), curl_easy_strerror(code), code == CURLE_OPERATION_TIMEDOUT);
}

}  // namespace

HttpSession& HttpSession::shared() {
  static CurlSession session;
  return session;
}

CurlSession::CurlSession() {
  // curl_global_init is not thread-safe; do it once before any handle exists.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlSession::send(const HttpRequest& request) {
  std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
  if (!handle) throw failure(CURLE_FAILED_INIT);
  CURL* curl = handle.get();

  std::unique_ptr<curl_slist, ListFree> headers;
  auto addHeader = [&](const std::string& line) {
    curl_slist* list = curl_slist_append(headers.get(), line.c_str());
    if (!list) throw failure(CURLE_OUT_OF_MEMORY);
    (void)headers.release();
    headers.reset(list);
  };
  for (const auto& [name, value] : request.headers) addHeader(name + ": " + value);
  addHeader("Expect:");  // no 100-continue round trip before a body

  HttpResponse response;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  if (!request.body.empty() || request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  }
  if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method != "POST" && (request.method != "GET" || !request.body.empty())) {
    // A custom method stays the same across redirects; GET and POST keep curl's usual rules.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);

  if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) throw failure(code);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  const char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  const bool http = scheme && (curl_strequal(scheme, "http") || curl_strequal(scheme, "https"));
  response.status = http ? int(status) : 0;
  return response;
}

}  // namespace quillmar
