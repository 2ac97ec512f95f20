/*
 * Opens expat and minizip with dlopen on first use and hands out a table of function pointers for
 * each. Each loader keeps its own static Loaded, fills it once under a once_flag, and lets
 * result() turn the recorded outcome into the table or an error. A failure is kept as text, so
 * later calls report it without trying again.
 */
#include "fileText/package_libs.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

namespace fileText {
namespace {

// A library and its table; closed when this library is unloaded (no parser
// or package outlives a conversion).
template <typename Api>
struct Loaded {
  void* handle = nullptr;
  Api api{};
  std::string failure;  // empty once loaded

  ~Loaded() {
    if (handle != nullptr) dlclose(handle);
  }

  // Opens `soname`; `resolveAll` fills the table through `resolve`.
  template <typename ResolveAll>
  void load(const char* soname, ResolveAll resolveAll) {
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols out of other libraries' lookups.
    handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      failure = why != nullptr ? why : soname;
      return;
    }
    bool all = true;
    auto resolve = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      all = all && fn != nullptr;
    };
    // The loaders take resolve by value, but it captures by reference, so their copy still clears
    // this `all`.
    resolveAll(resolve);
    // The handle stays open for the destructor to close; result() therefore tests failure, not the
    // handle.
    if (!all) failure = std::string(soname) + " lacks a required function";
  }

  common::Result<const Api*> result(const common::ErrorId& id) const {
    if (!failure.empty()) return common::Error(std::string(id.text) + ": " + failure, id);
    return &api;
  }
};

}  // namespace

common::Result<const ExpatApi*> LoadExpat() {
  static Loaded<ExpatApi> expat;
  static std::once_flag once;
  std::call_once(once, [] {
    expat.load("libexpat.so.1", [](auto resolve) {
      // Each member of the table needs a line here: one left out stays null and load() does not
      // notice.
      ExpatApi& a = expat.api;
      resolve(a.ParserCreate, "XML_ParserCreate");
      resolve(a.ParserFree, "XML_ParserFree");
      resolve(a.SetUserData, "XML_SetUserData");
      resolve(a.SetElementHandler, "XML_SetElementHandler");
      resolve(a.SetCharacterDataHandler, "XML_SetCharacterDataHandler");
      resolve(a.SetParamEntityParsing, "XML_SetParamEntityParsing");
      resolve(a.GetParsingStatus, "XML_GetParsingStatus");
      resolve(a.StopParser, "XML_StopParser");
      resolve(a.ResumeParser, "XML_ResumeParser");
      resolve(a.Parse, "XML_Parse");
      resolve(a.GetCurrentByteIndex, "XML_GetCurrentByteIndex");
      resolve(a.GetCurrentByteCount, "XML_GetCurrentByteCount");
      resolve(a.GetCurrentLineNumber, "XML_GetCurrentLineNumber");
      resolve(a.GetErrorCode, "XML_GetErrorCode");
      resolve(a.ErrorString, "XML_ErrorString");
#ifdef XML_DTD
      // Under the same condition as the two members in the header. A library without these
      // functions fails the whole load.
      resolve(a.SetMaximumAmplification, "XML_SetBillionLaughsAttackProtectionMaximumAmplification");
      resolve(a.SetActivationThreshold, "XML_SetBillionLaughsAttackProtectionActivationThreshold");
#endif
    });
  });
  return expat.result(errExpatUnavailable);
}

common::Result<const MinizipApi*> LoadMinizip() {
  static Loaded<MinizipApi> minizip;
  static std::once_flag once;
  // Threads that arrive during the first load wait for it, so none sees a half-filled table.
  std::call_once(once, [] {
    minizip.load("libminizip.so.1", [](auto resolve) {
      MinizipApi& a = minizip.api;
      resolve(a.Open64, "unzOpen64");
      resolve(a.Open2_64, "unzOpen2_64");
      resolve(a.Close, "unzClose");
      resolve(a.GoToFirstFile, "unzGoToFirstFile");
      resolve(a.GoToNextFile, "unzGoToNextFile");
      resolve(a.GetCurrentFileInfo64, "unzGetCurrentFileInfo64");
      resolve(a.GetFilePos64, "unzGetFilePos64");
      resolve(a.GoToFilePos64, "unzGoToFilePos64");
      resolve(a.OpenCurrentFile, "unzOpenCurrentFile");
      resolve(a.ReadCurrentFile, "unzReadCurrentFile");
      resolve(a.CloseCurrentFile, "unzCloseCurrentFile");
    });
  });
  return minizip.result(errMinizipUnavailable);
}

}  // namespace fileText
