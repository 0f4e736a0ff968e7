#include "kit/network/curl_library.h"

#include "kit/system/loaded_library.h"

namespace quillmar {
namespace {

CurlLibrary load() {
  // The soname of libcurl 7.16 and later, which the headers we build against belong to.
  const LoadedLibrary library("libcurl.so.4", "network");
  CurlLibrary curl{};
  library.resolve("curl_global_init", curl.global_init);
  library.resolve("curl_easy_init", curl.easy_init);
  library.resolve("curl_easy_setopt", curl.easy_setopt);
  library.resolve("curl_easy_perform", curl.easy_perform);
  library.resolve("curl_easy_getinfo", curl.easy_getinfo);
  library.resolve("curl_easy_cleanup", curl.easy_cleanup);
  library.resolve("curl_easy_strerror", curl.easy_strerror);
  library.resolve("curl_slist_append", curl.slist_append);
  library.resolve("curl_slist_free_all", curl.slist_free_all);
  library.resolve("curl_url", curl.url);
  library.resolve("curl_url_set", curl.url_set);
  library.resolve("curl_url_get", curl.url_get);
  library.resolve("curl_url_cleanup", curl.url_cleanup);
  library.resolve("curl_free", curl.free);
  // curl_global_init is not thread-safe; the static initialisation below runs it exactly once.
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) library.fail("initialised");
  return curl;
}

}  // namespace

const CurlLibrary& curl() {
  static const CurlLibrary library = load();
  return library;
}

}  // namespace quillmar
