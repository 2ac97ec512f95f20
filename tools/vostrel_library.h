// The library as the host sees it: dlopen'ed with RTLD_LAZY | RTLD_LOCAL and
// its exports resolved by name.
#pragma once

#include <string>

#include "vostrel.h"

namespace host {

struct VostrelApi {
  VostrelLoadFn Load = nullptr;
  VostrelUnloadFn Unload = nullptr;
  VostrelLastErrFn LastErr = nullptr;
  VostrelVerFn Ver = nullptr;
  VostrelToStringFn ToString = nullptr;
  VostrelToTextFileFn ToTextFile = nullptr;
  VostrelFreeStringFn FreeString = nullptr;
  VostrelLogTestFn LogTest = nullptr;
};

class VostrelLibrary {
 public:
  VostrelLibrary() = default;
  VostrelLibrary(const VostrelLibrary&) = delete;
  VostrelLibrary& operator=(const VostrelLibrary&) = delete;
  ~VostrelLibrary();

  // Opens `path` and resolves the exports; false with a message on failure.
  bool Open(const std::string& path, std::string& error);
  const VostrelApi& api() const { return api_; }
  // Resolves any other export (null when the library lacks it).
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  VostrelApi api_;
};

// The library path from the options, the environment or the install layout.
std::string FindLibrary(const std::string& fromOption);

}  // namespace host
