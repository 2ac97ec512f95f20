/*
 * Builds a settings record from JSON and keeps one record shared by the whole process. Loading
 * starts from the defaults and lets the JSON members overwrite fields; the result is returned, not
 * installed, so a caller passes it to SetCurrent for Current to hand it out. Records are const
 * once shared: a change swaps the pointer under a mutex, and holders of the old record keep it
 * intact.
 */
#include "httpClient/http_client_config.h"

#include <limits>
#include <mutex>
#include <optional>

#include "config/json_settings.h"

namespace httpClient {
namespace {

using config::EqualsFoldAscii;
using config::IntegerIn;
using Json = config::SettingsJson;

// Applies one member; false when its value has the wrong type.
bool applyMember(HttpClientConfig& cfg, const std::string& key, const Json& v) {
  if (v.is_null()) return true;  // null leaves the field as it is
  constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
  struct Duration {
    const char* key;
    std::int64_t HttpClientConfig::*field;
  };
  // Pairs each key with a pointer to the member it sets, so one loop serves all the durations.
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
    if (!EqualsFoldAscii(key, d.key)) continue;
    auto n = IntegerIn(v, kMin64, kMax64);
    if (!n) return false;
    cfg.*d.field = *n;
    return true;
  }
  if (EqualsFoldAscii(key, "maxIdleConns")) {
    auto n = IntegerIn(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!n) return false;
    cfg.MaxIdleConns = static_cast<std::int32_t>(*n);
    return true;
  }
  if (EqualsFoldAscii(key, "Params")) {
    if (!v.is_string()) return false;
    cfg.Params = v.get<std::string>();
    return true;
  }
  return true;  // keys that name no field are ignored
}

std::mutex currentMutex;
// Built on first use, already holding defaults; the caller must hold currentMutex while it uses
// the returned reference.
std::shared_ptr<const HttpClientConfig>& currentSlot() {
  static std::shared_ptr<const HttpClientConfig> slot = std::make_shared<const HttpClientConfig>();
  return slot;
}

}  // namespace

HttpClientConfig LoadConfigFromText(const std::string* jsonText) {
  HttpClientConfig cfg;
  if (jsonText == nullptr) return cfg;
  auto parsed = config::ParseSettings(*jsonText);
  if (!parsed) return cfg;
  const Json& doc = *parsed;
  if (!doc.is_object()) return cfg;  // a value of the wrong type: nothing applies, no repair
  bool ok = true;
  for (const auto& [key, value] : doc.items()) {
    // A bad member does not end the loop, so the good ones after it still apply.
    if (!applyMember(cfg, key, value)) ok = false;
  }
  // {"transportTimeout":0} ends as 16 s, but {"transportTimeout":0,"Params":5} keeps 0, because
  // the wrong-typed Params clears ok.
  if (ok && cfg.TransportTimeout <= 0) cfg.TransportTimeout = 16 * kSecond;
  return cfg;
}

HttpClientConfig LoadConfig() {
  auto text = config::ReadSettingsFile("httpClientConfig.json");
  return LoadConfigFromText(text ? &*text : nullptr);
}

std::shared_ptr<const HttpClientConfig> Current() {
  std::lock_guard lock(currentMutex);
  return currentSlot();
}

void SetCurrent(std::shared_ptr<const HttpClientConfig> cfg) {
  // Null is turned into defaults here, which is what keeps Current from returning null.
  if (!cfg) cfg = std::make_shared<const HttpClientConfig>();
  std::lock_guard lock(currentMutex);
  currentSlot() = std::move(cfg);
}

}  // namespace httpClient
