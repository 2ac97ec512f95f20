// One download over libcurl into a local file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "common/result.h"
#include "httpClient/http_client_config.h"

namespace httpClient {

// The body went past the cap given to GetLagerHttpFile; the download stopped.
inline const common::ErrorId errBodyTooLarge{"http body is larger than the maximum"};

// Downloads `url` (http or https only, also after redirects) into `filePath`,
// which is created or truncated, whatever the status code. A client of its
// own per call: HTTP/1.1, no proxy, at most 10 redirects, gzip unless
// settings.Params set "Accept-Encoding", certificate checks on, the time-outs
// of `settings` (zero or negative: no limit; `Timeout` bounds the whole
// exchange). The body stops with errBodyTooLarge past `maxBodyBytes`.
// Returns the number of bytes written. When the cap stops the body and
// `bodySize` is given, it receives the size the server declared, or else the
// bytes that had arrived.
common::Result<std::int64_t> GetLagerHttpFile(const std::string& url, const std::string& filePath,
                                              const HttpClientConfig& settings,
                                              std::uint64_t maxBodyBytes = std::numeric_limits<std::uint64_t>::max(),
                                              std::uint64_t* bodySize = nullptr);

}  // namespace httpClient
