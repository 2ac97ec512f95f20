// HttpClientConfig: the download client's time-outs and connection limits,
// read from "httpClientConfig.json" in the working directory. Every duration
// is a signed count of nanoseconds, in the record and in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace httpClient {

inline constexpr std::int64_t kSecond = 1'000'000'000;

struct HttpClientConfig {
  std::int64_t Timeout = 0;                          // whole exchange; 0 = none
  std::int64_t TransportTimeout = 24 * kSecond;      // opening a connection
  std::int64_t TransportKeepAlive = 24 * kSecond;    // TCP keep-alive period
  std::int64_t TLSHandshakeTimeout = 10 * kSecond;
  std::int64_t ResponseHeaderTimeout = 10 * kSecond; // request sent -> headers read
  std::int64_t ExpectContinueTimeout = 2 * kSecond;
  std::int64_t IdleConnTimeout = 8 * kSecond;
  std::int32_t MaxIdleConns = 100;
  std::string Params;                                // request parameters (JSON)
};

// Defaults overlaid with "httpClientConfig.json" from the working directory.
HttpClientConfig LoadConfig();
// The same rules applied to JSON text (a missing file is `nullptr`): keys
// matched without regard to case, null and malformed text change nothing,
// wrong-typed values are skipped and make the read count as failed; only a
// successful read repairs a TransportTimeout of zero or less to 16 s.
HttpClientConfig LoadConfigFromText(const std::string* jsonText);

// The current settings, held between Load and Unload; copied per download.
// Never null (defaults until something is set).
std::shared_ptr<const HttpClientConfig> Current();
void SetCurrent(std::shared_ptr<const HttpClientConfig> cfg);

}  // namespace httpClient
