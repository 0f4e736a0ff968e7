#pragma once

// libcurl, loaded the first time a request is sent or a service address is checked rather than
// when the program starts: libcurl brings some thirty libraries with it (TLS, Kerberos, LDAP,
// SSH, ...), and mapping them takes longer than the agent server needs to start and answer its
// first message, which most sessions never follow with a request.
//
// `curl()` loads the library once (thread-safe) and returns its functions; it throws
// std::runtime_error naming the library when it cannot be loaded.

#include <curl/curl.h>

namespace quillmar {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_free) free;
};

// The loaded library, initialised (curl_global_init) before any handle exists.
const CurlLibrary& curl();

}  // namespace quillmar
