/*
 * Turns a URL into text by checking the extension, downloading into a temporary file and passing
 * that file to the local conversion. Failures before the conversion go through one helper that
 * both stores the message and returns it; a conversion failure is stored at the end. Callers can
 * therefore return the code without storing anything themselves.
 */
#include "libWinLinux/url_conversion.h"

#include <limits>

#include "common/limits.h"
#include "common/temp_file.h"
#include "fileText/result_messages.h"
#include "httpClient/download.h"
#include "httpClient/file_ext.h"

namespace libWinLinux {
namespace {

fileText::Conversion failed(int code, std::string message, Refs& refs) {
  // Passes a copy, so it must come before the move below empties the message.
  refs.setLasthErr(message);
  fileText::Conversion c;
  c.code = code;
  c.error = common::Error(std::move(message));
  return c;
}

// Clamps instead of wrapping: 2^63 becomes 2^63 - 1, not a negative size in the message.
std::int64_t toInt64(std::uint64_t v) {
  return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? std::numeric_limits<std::int64_t>::max()
             : static_cast<std::int64_t>(v);
}

}  // namespace

fileText::Conversion httpFileToString(const std::string& url, const std::string& fileExt, std::uint32_t timeoutMs,
                                      const std::string& params, const config::BaseConfig& cfg,
                                      const httpClient::HttpClientConfig& settings, Refs& refs) {
  std::string ext = fileExt.empty() ? httpClient::getFileExt(url) : fileExt;
  // Checked before the temporary file is created, because the extension becomes part of that file.
  if (auto st = httpClient::CheckDownloadExtension(ext); !st.ok()) {
    return failed(fileText::kCodeDownloadFailed, st.error().Text(), refs);
  }
  auto temp = common::TempFile::Create(cfg.TempPath, ext);  // removed on every way out
  if (!temp.ok()) return failed(fileText::kCodeDownloadFailed, temp.error().Text(), refs);

  httpClient::HttpClientConfig copy = settings;
  // Milliseconds to nanoseconds: 1500 becomes 1,500,000,000. Widening first matters, as 5000 ms
  // would already overflow 32 bits.
  copy.Timeout = static_cast<std::int64_t>(timeoutMs) * 1'000'000;
  copy.Params = params;
  // The size check of the conversion, applied while the body arrives.
  bool isZip = fileText::Extension(temp->path()) == ".zip";
  // A negative configured size counts as 0; cast directly, -1 would become the largest unsigned
  // value and lift the limit.
  std::uint64_t cap = isZip ? common::limits::kMaxZipDownload
                            : static_cast<std::uint64_t>(std::max<std::int64_t>(cfg.MaxSizeOfFileText, 0));
  std::uint64_t bodySize = 0;
  auto written = httpClient::GetLagerHttpFile(url, temp->path(), copy, cap, &bodySize);
  if (!written.ok()) {
    if (common::Is(written.error(), httpClient::errBodyTooLarge)) {
      std::int64_t limit = isZip ? toInt64(cap) : cfg.MaxSizeOfFileText;
      return failed(fileText::kCodeTooLarge, fileText::TooLargeMessage(toInt64(bodySize), limit), refs);
    }
    return failed(fileText::kCodeDownloadFailed, written.error().Text(), refs);
  }
  // An empty body counts as a successful download, so it needs its own test.
  if (*written == 0) return failed(fileText::kCodeDownloadEmpty, std::string(fileText::kMsgDownloadEmpty), refs);

  fileText::Conversion result = fileText::CheckAndToString(temp->path(), cfg);
  temp->Remove();
  // The conversion is not given the store, so its message is recorded here.
  if (result.code != fileText::kCodeOk) refs.setLasthErr(result.error.Text());
  return result;
}

}  // namespace libWinLinux
