/*
 * Loads the library and finds its entry points. FindLibrary picks a path, Open loads it and fills
 * the function table, and Symbol looks up further exports on the same handle. The function
 * pointers are valid only while the VostrelLibrary object lives, as its destructor closes the
 * handle.
 */
#include "vostrel_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>

namespace host {

VostrelLibrary::~VostrelLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* VostrelLibrary::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

// Expects error to be empty on entry, because missing names are gathered in it. All exports are
// tried, so one message can read "PATH lacks Ver, LogTest"; the handle then stays open until the
// destructor.
bool VostrelLibrary::Open(const std::string& path, std::string& error) {
  // Lazy binding: a start resolves only the calls it makes. (ICU and nettle
  // bind all their own calls at load whatever the flag.)
  handle_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    return false;
  }
  bool complete = true;
  auto resolve = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle_, name));
    if (fn == nullptr) {
      error += std::string(error.empty() ? "" : ", ") + name;
      complete = false;
    }
  };
  resolve(api_.Load, "Load");
  resolve(api_.Unload, "Unload");
  resolve(api_.LastErr, "LastErr");
  resolve(api_.Ver, "Ver");
  resolve(api_.ToString, "ToString");
  resolve(api_.ToTextFile, "ToTextFile");
  resolve(api_.FreeString, "FreeString");
  resolve(api_.LogTest, "LogTest");
  if (!complete) error = path + " lacks " + error;
  return complete;
}

std::string FindLibrary(const std::string& fromOption) {
  if (!fromOption.empty()) return fromOption;
  if (const char* env = std::getenv("VOSTREL_LIB"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = self.parent_path() / "libvostrel.so";
    if (std::filesystem::exists(beside, ec)) return beside.string();
  }
  // Returned without an existence check, so a bad path shows up only when Open fails.
  return VOSTREL_BUILT_LIB;
}

}  // namespace host
