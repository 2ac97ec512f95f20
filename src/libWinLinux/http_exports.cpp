// The exports that convert a document given by URL.
#include <cstdint>
#include <string>

#include "fileText/file_text.h"
#include "httpClient/http_client_config.h"
#include "libWinLinux/c_strings.h"
#include "libWinLinux/export_guard.h"
#include "libWinLinux/session.h"
#include "libWinLinux/url_conversion.h"
#include "util/platform_path.h"
#include "vostrel.h"

using libWinLinux::ArgString;
using libWinLinux::CurrentSession;
using libWinLinux::Guarded;
using libWinLinux::NewCString;

namespace {

// The time-out crosses the boundary as a signed int and means an unsigned
// count of milliseconds: -1 is 4294967295 ms.
fileText::Conversion convertUrl(const libWinLinux::Session& session, const char* url, const char* ext, int timeoutMs,
                                const char* params) {
  // Settings are fetched on each call, and httpFileToString changes only its own copy, so one
  // call's time-out and parameters do not reach another.
  auto settings = httpClient::Current();
  // Only 0 means no limit: -1 wraps to a limit of about 49.7 days.
  return libWinLinux::httpFileToString(ArgString(url), ArgString(ext), static_cast<std::uint32_t>(timeoutMs),
                                       ArgString(params), *session.config, *settings, *session.refs);
}

}  // namespace

extern "C" {

// Null means not loaded, out of memory or a stopped exception; any other result, error text
// included, is released with FreeString.
char* HttpToString(const char* url, const char* ext, int timeoutMs, const char* params) noexcept {
  return Guarded<char*>("HttpToString", nullptr, [&]() -> char* {
    auto session = CurrentSession();
    if (session == nullptr) return nullptr;
    fileText::Conversion result = convertUrl(*session, url, ext, timeoutMs, params);
    if (result.code == fileText::kCodeOk) return NewCString(result.text);
    return NewCString("@ErrCode:" + std::to_string(result.code));  // the message is stored already
  });
}

int HttpToTextFile(const char* url, const char* ext, const char* outPath, int timeoutMs, const char* params) noexcept {
  // An exception stopped here returns kCodeReaderFailed without storing a message, so LastErr may
  // still give an older one.
  return Guarded<int>("HttpToTextFile", fileText::kCodeReaderFailed, [&]() -> int {
    auto session = CurrentSession();
    if (session == nullptr) return VOSTREL_NOT_LOADED;
    std::string output = util::NormalizePath(ArgString(outPath));
    fileText::Conversion result = convertUrl(*session, url, ext, timeoutMs, params);
    // Returns before the output is touched; httpFileToString has already stored the message.
    if (result.code != fileText::kCodeOk) return result.code;
    common::Status saved = fileText::SaveToUtf8Text(output, result.text);
    if (!saved.ok()) {
      // Saving happens outside httpFileToString, so this is the one failure whose message must be
      // stored here.
      session->refs->setLasthErr(saved.error().Text());
      return fileText::kCodeCannotWrite;
    }
    return fileText::kCodeOk;
  });
}

}  // extern "C"
