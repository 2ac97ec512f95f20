#include "httpClient/http_client_config.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

namespace httpClient {
namespace {

using Json = nlohmann::ordered_json;

// ASCII case folding: the host's locale must not change which key matches.
bool equalsFold(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A whole number that fits the range, or nothing (fractions, exponents,
// strings and out-of-range numbers are wrong-typed).
std::optional<std::int64_t> integerIn(const Json& v, std::int64_t lo, std::int64_t hi) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return i;
  }
  return std::nullopt;
}

// Applies one member; false when its value has the wrong type.
bool applyMember(HttpClientConfig& cfg, const std::string& key, const Json& v) {
  if (v.is_null()) return true;  // null leaves the field as it is
  constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
  struct Duration {
    const char* key;
    std::int64_t HttpClientConfig::*field;
  };
  static const Duration kDurations[] = {
      {"timeout", &HttpClientConfig::Timeout},
      {"transportTimeout", &HttpClientConfig::TransportTimeout},
      {"transportKeepAlive", &HttpClientConfig::TransportKeepAlive},
      {"tlsHandshakeTimeout", &HttpClientConfig::TLSHandshakeTimeout},
      {"responseHeaderTimeout", &HttpClientConfig::ResponseHeaderTimeout},
      {"expectContinueTimeoutint", &HttpClientConfig::ExpectContinueTimeout},
      {"idleConnTimeout", &HttpClientConfig::IdleConnTimeout},
  };
  for (const auto& d : kDurations) {
    if (!equalsFold(key, d.key)) continue;
    auto n = integerIn(v, kMin64, kMax64);
    if (!n) return false;
    cfg.*d.field = *n;
    return true;
  }
  if (equalsFold(key, "maxIdleConns")) {
    auto n = integerIn(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!n) return false;
    cfg.MaxIdleConns = static_cast<std::int32_t>(*n);
    return true;
  }
  if (equalsFold(key, "Params")) {
    if (!v.is_string()) return false;
    cfg.Params = v.get<std::string>();
    return true;
  }
  return true;  // keys that name no field are ignored
}

std::mutex currentMutex;
std::shared_ptr<const HttpClientConfig>& currentSlot() {
  static std::shared_ptr<const HttpClientConfig> slot = std::make_shared<const HttpClientConfig>();
  return slot;
}

}  // namespace

HttpClientConfig LoadConfigFromText(const std::string* jsonText) {
  HttpClientConfig cfg;
  if (jsonText == nullptr) return cfg;
  Json doc = Json::parse(*jsonText, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || doc.is_null()) return cfg;
  if (!doc.is_object()) return cfg;  // a value of the wrong type: nothing applies, no repair
  bool ok = true;
  for (const auto& [key, value] : doc.items()) {
    if (!applyMember(cfg, key, value)) ok = false;
  }
  if (ok && cfg.TransportTimeout <= 0) cfg.TransportTimeout = 16 * kSecond;
  return cfg;
}

HttpClientConfig LoadConfig() {
  std::ifstream in("httpClientConfig.json", std::ios::binary);
  if (!in) return LoadConfigFromText(nullptr);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadConfigFromText(&text);
}

std::shared_ptr<const HttpClientConfig> Current() {
  std::lock_guard lock(currentMutex);
  return currentSlot();
}

void SetCurrent(std::shared_ptr<const HttpClientConfig> cfg) {
  if (!cfg) cfg = std::make_shared<const HttpClientConfig>();
  std::lock_guard lock(currentMutex);
  currentSlot() = std::move(cfg);
}

}  // namespace httpClient
