/*
 * Opens ICU's zone library at run time and fills a table of function pointers by symbol name.
 * IcuZones runs load once, and load looks up each entry with resolve, which gets the full name
 * from icuSymbol. The table is handed out only when all five functions were found.
 */
#include "util/icu_zones.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

#include "common/debug.h"

namespace util {
namespace {

// The second level lets a macro argument expand before # quotes it.
#define VOSTREL_STR2(x) #x
#define VOSTREL_STR(x) VOSTREL_STR2(x)

constexpr const char* kSoname = "libicui18n.so." U_ICU_VERSION_SHORT;

// The mangled name of a member of ICU's versioned namespace ("icu_72"):
// `rest` is what follows the namespace in the symbol.
std::string icuSymbol(const char* rest) {
  // For icu_72 and "8TimeZone6getGMTEv" the result is "_ZN6icu_728TimeZone6getGMTEv". An "S_"
  // later in `rest` refers back to this namespace, so the version appears only once.
  const char* ns = VOSTREL_STR(U_ICU_NAMESPACE);
  return "_ZN" + std::to_string(std::strlen(ns)) + ns + rest;
}

template <typename Fn>
bool resolve(void* handle, const char* rest, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(handle, icuSymbol(rest).c_str()));
  return fn != nullptr;
}

const IcuZoneApi* load(IcuZoneApi& api) {
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = dlerror();
    common::DebugLog(std::string("cannot load ") + kSoname + ": " + (why != nullptr ? why : "unknown error"));
    return nullptr;
  }
  const bool all = resolve(handle, "8TimeZone6getGMTEv", api.getGMT) &&
                   resolve(handle, "8TimeZone13createDefaultEv", api.createDefault) &&
                   resolve(handle, "8TimeZone14createTimeZoneERKNS_13UnicodeStringE", api.createTimeZone) &&
                   resolve(handle, "8TimeZone14getCanonicalIDERKNS_13UnicodeStringERS1_RaR10UErrorCode",
                           api.getCanonicalID) &&
                   resolve(handle, "13TimeZoneNames18createTZDBInstanceERKNS_6LocaleER10UErrorCode",
                           api.createTZDBInstance);
  if (!all) {
    common::DebugLog(std::string(kSoname) + " lacks a time-zone function");
    return nullptr;
  }
  return &api;
}

}  // namespace

const IcuZoneApi* IcuZones() {
  static IcuZoneApi api{};
  static const IcuZoneApi* loaded = nullptr;
  static std::once_flag once;
  // A failed load is remembered too: later calls get null without another try.
  std::call_once(once, [] { loaded = load(api); });
  return loaded;
}

}  // namespace util
