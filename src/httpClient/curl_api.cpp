/*
 * Loads libcurl at run time and fills a table of function pointers from it. LoadCurl runs load
 * once; its outcome, table or failure text, stays in a static object for the rest of the process.
 * The table may be used only while failure is empty, which is why LoadCurl tests that before
 * handing out the pointer.
 */
#include "httpClient/curl_api.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace httpClient {
namespace {

constexpr const char* kCurlSoname = "libcurl.so.4";

// The loaded library; cleaned up and closed when this library is unloaded.
struct LoadedCurl {
  void* handle = nullptr;
  CurlApi api{};
  std::string failure;  // empty once loaded

  ~LoadedCurl() {
    if (handle == nullptr) return;
    // Must come before dlclose, which may unmap the code. After a failed load the pointer may be
    // null, so it is not called.
    if (failure.empty()) api.global_cleanup();
    dlclose(handle);
  }
};

template <typename Fn>
bool resolve(void* handle, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  return fn != nullptr;
}

void load(LoadedCurl& curl) {
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
  curl.handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (curl.handle == nullptr) {
    const char* why = dlerror();
    curl.failure = why != nullptr ? why : kCurlSoname;
    return;
  }
  CurlApi& a = curl.api;
  void* h = curl.handle;
  // Stops at the first missing name and leaves the later pointers null.
  const bool all = resolve(h, "curl_global_init", a.global_init) &&
                   resolve(h, "curl_global_cleanup", a.global_cleanup) &&
                   resolve(h, "curl_easy_init", a.easy_init) && resolve(h, "curl_easy_setopt", a.easy_setopt) &&
                   resolve(h, "curl_easy_perform", a.easy_perform) &&
                   resolve(h, "curl_easy_getinfo", a.easy_getinfo) &&
                   resolve(h, "curl_easy_cleanup", a.easy_cleanup) &&
                   resolve(h, "curl_easy_strerror", a.easy_strerror) &&
                   resolve(h, "curl_slist_append", a.slist_append) &&
                   resolve(h, "curl_slist_free_all", a.slist_free_all);
  if (!all) {
    curl.failure = std::string(kCurlSoname) + " lacks a required function";
    return;
  }
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.failure = "curl_global_init failed";
}

}  // namespace

common::Result<const CurlApi*> LoadCurl() {
  static LoadedCurl curl;
  static std::once_flag once;
  // A failure is final too: later calls do not try again.
  std::call_once(once, [] { load(curl); });
  if (!curl.failure.empty()) return common::Error(std::string(errCurlUnavailable.text) + ": " + curl.failure, errCurlUnavailable);
  return &curl.api;
}

}  // namespace httpClient
