#include "kit/sources/curl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace quillmar {
namespace {

// The soname of libcurl 7.16 and later, which the headers we build against belong to.
constexpr const char* kLibrary = "libcurl.so.4";

[[noreturn]] void unavailable(const char* what) {
  const char* reason = dlerror();
  throw std::runtime_error(std::string("The network library ") + kLibrary + " could not be " +
                           what + (reason ? std::string(": ") + reason : std::string(".")));
}

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) unavailable("used");
}

CurlLibrary load() {
  // Never closed: handles and the global state live until the process ends.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) unavailable("loaded");
  CurlLibrary curl{};
  resolve(library, "curl_global_init", curl.global_init);
  resolve(library, "curl_easy_init", curl.easy_init);
  resolve(library, "curl_easy_setopt", curl.easy_setopt);
  resolve(library, "curl_easy_perform", curl.easy_perform);
  resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
  resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
  resolve(library, "curl_easy_strerror", curl.easy_strerror);
  resolve(library, "curl_slist_append", curl.slist_append);
  resolve(library, "curl_slist_free_all", curl.slist_free_all);
  resolve(library, "curl_url", curl.url);
  resolve(library, "curl_url_set", curl.url_set);
  resolve(library, "curl_url_get", curl.url_get);
  resolve(library, "curl_url_cleanup", curl.url_cleanup);
  resolve(library, "curl_free", curl.free);
  // curl_global_init is not thread-safe; the static initialisation below runs it exactly once.
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) unavailable("initialised");
  return curl;
}

}  // namespace

const CurlLibrary& curl() {
  static const CurlLibrary library = load();
  return library;
}

}  // namespace quillmar
