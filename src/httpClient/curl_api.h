// libcurl, loaded on the first download rather than with the library: a
// process that never converts a URL does not pay for the HTTP and TLS stack
// (some thirty shared libraries) at start-up.
#pragma once

#include <curl/curl.h>

#include "common/result.h"

namespace httpClient {

// The libcurl calls the download client makes, resolved from "libcurl.so.4".
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_global_cleanup) global_cleanup;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

inline const common::ErrorId errCurlUnavailable{"cannot load libcurl"};

// Loads libcurl and runs its global initialisation once per process; later
// calls return the same table, or the same error.
common::Result<const CurlApi*> LoadCurl();

}  // namespace httpClient
