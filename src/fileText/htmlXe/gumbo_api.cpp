#include "fileText/htmlXe/gumbo_api.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace fileText::htmlXe {
namespace {

constexpr const char* kGumboSoname = "libgumbo.so.1";

// The loaded library, closed when this library is unloaded (the parse trees
// live in our own arenas, so nothing of gumbo's outlives a conversion).
struct LoadedGumbo {
  void* handle = nullptr;
  GumboApi api{};
  std::string failure;  // empty once loaded

  ~LoadedGumbo() {
    if (handle != nullptr) dlclose(handle);
  }
};

void load(LoadedGumbo& gumbo) {
  gumbo.handle = dlopen(kGumboSoname, RTLD_NOW | RTLD_LOCAL);
  if (gumbo.handle == nullptr) {
    const char* why = dlerror();
    gumbo.failure = why != nullptr ? why : kGumboSoname;
    return;
  }
  gumbo.api.parseWithOptions =
      reinterpret_cast<decltype(&gumbo_parse_with_options)>(dlsym(gumbo.handle, "gumbo_parse_with_options"));
  gumbo.api.defaultOptions = static_cast<const GumboOptions*>(dlsym(gumbo.handle, "kGumboDefaultOptions"));
  if (gumbo.api.parseWithOptions == nullptr || gumbo.api.defaultOptions == nullptr)
    gumbo.failure = std::string(kGumboSoname) + " lacks a required symbol";
}

}  // namespace

common::Result<const GumboApi*> LoadGumbo() {
  static LoadedGumbo gumbo;
  static std::once_flag once;
  std::call_once(once, [] { load(gumbo); });
  if (!gumbo.failure.empty())
    return common::Error(std::string(errGumboUnavailable.text) + ": " + gumbo.failure, errGumboUnavailable);
  return &gumbo.api;
}

}  // namespace fileText::htmlXe
