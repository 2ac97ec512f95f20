// Conversion of a document given by URL: download into a temporary file,
// convert it like a local file, delete it.
#pragma once

#include <cstdint>
#include <string>

#include "config/base_config.h"
#include "fileText/file_text.h"
#include "httpClient/http_client_config.h"
#include "libWinLinux/refs.h"

namespace libWinLinux {

// `fileExt` empty: the URL decides. `timeoutMs` 0: no limit. Every failure
// is also stored in `refs`. Codes: 7 download failed (an unsafe extension,
// a scheme other than http/https, a bad header too), 8 empty body, 4 body
// past the size limit (stopped while downloading), else the conversion's.
fileText::Conversion httpFileToString(const std::string& url, const std::string& fileExt, std::uint32_t timeoutMs,
                                      const std::string& params, const config::BaseConfig& cfg,
                                      const httpClient::HttpClientConfig& settings, Refs& refs);

}  // namespace libWinLinux
