/*
 * Downloads one http or https URL into a file, with a cap on the body and several time limits.
 * GetLagerHttpFile checks the URL and headers, loads libcurl, opens the file and then runs a
 * single blocking transfer. The callbacks work on one Transfer object: they write the body, track
 * the TLS and header phases and record why they stopped. After the transfer those records are
 * examined before libcurl's own result, because they name the cause more exactly.
 */
#include "httpClient/download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "httpClient/curl_api.h"
#include "httpClient/http_params.h"

namespace httpClient {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUserAgent = "vostrel/2.1.0";
constexpr long kMaxRedirects = 10;

// Nanoseconds to whole milliseconds (rounded up), 0 for "no limit".
long toMillis(std::int64_t ns) {
  if (ns <= 0) return 0;
  // 1,500,001 ns gives 1 + 1 = 2 ms. Rounding up keeps a tiny limit such as 500 ns from becoming
  // 0, which would switch it off.
  std::int64_t ms = ns / 1'000'000 + (ns % 1'000'000 != 0 ? 1 : 0);
  return ms > std::numeric_limits<long>::max() ? std::numeric_limits<long>::max() : static_cast<long>(ms);
}

long toSeconds(std::int64_t ns) {
  if (ns <= 0) return 0;
  std::int64_t s = ns / kSecond + (ns % kSecond != 0 ? 1 : 0);
  return s > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<long>(s);
}

bool hasHttpScheme(std::string_view url) {
  auto startsFold = [&url](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      // Only the URL's character is lowered, so the prefixes must be in lower case. The cast
      // matters because tolower is undefined for negative values.
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsFold("http://") || startsFold("https://");
}

// The URL as error messages show it: a password in it becomes "***".
std::string redacted(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t hostStart = scheme + 3;
  // Ends the search at the authority, so an "@" in the path or query is not taken for the end of a
  // password.
  size_t authorityEnd = url.find_first_of("/?#", hostStart);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  size_t at = url.rfind('@', authorityEnd);
  if (at == std::string::npos || at < hostStart) return url;
  size_t colon = url.find(':', hostStart);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

// State shared with the libcurl callbacks of one transfer.
struct Transfer {
  int fd = -1;
  std::uint64_t written = 0;
  std::uint64_t cap = 0;
  bool tooLarge = false;
  std::uint64_t seen = 0;  // bytes that had arrived when the cap stopped the body
  int writeErrno = 0;

  // Limits libcurl has no option for, checked from the progress callback.
  std::int64_t tlsLimitNs = 0;
  std::int64_t headerLimitNs = 0;
  bool tlsPending = false;  // a TLS handshake began and the connection is not ready yet
  Clock::time_point tlsStart;
  bool awaitingHeaders = false;  // the request went out, its headers are not all in
  Clock::time_point requestSent;
  std::string abortReason;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // written never exceeds cap, so the subtraction cannot wrap. With cap 100 and 90 written, a
  // chunk of 11 is refused whole: the file keeps 90 bytes and seen becomes 101.
  if (n > t->cap - t->written) {
    t->tooLarge = true;
    t->seen = t->written + n;
    return 0;  // not all taken: libcurl stops the transfer
  }
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped.
  while (done < n) {
    ssize_t w = ::write(t->fd, data + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      // Saved at once, since later calls may overwrite errno before the message is made.
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  t->written += n;
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  // libcurl passes one header line per call, and the blank line ends a block. After a redirect,
  // onRequestReady arms the flag again for the next request.
  if (line == "\r\n" || line == "\n") t->awaitingHeaders = false;  // end of one response's headers
  return n;
}

// Called when a connection is ready (TLS done) and the request is about to go out.
int onRequestReady(void* user, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  // The header clock starts only here, so time spent connecting does not count against
  // headerLimitNs.
  t->tlsPending = false;
  t->awaitingHeaders = true;
  t->requestSent = Clock::now();
  return CURL_PREREQFUNC_OK;
}

// Called when a new TLS connection sets up its context, right before the handshake.
CURLcode onTlsStart(CURL*, void*, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->tlsPending = true;
  t->tlsStart = Clock::now();
  return CURLE_OK;
}

bool exceeded(Clock::time_point since, std::int64_t limitNs, Clock::time_point now) {
  return limitNs > 0 && std::chrono::duration_cast<std::chrono::nanoseconds>(now - since).count() > limitNs;
}

// A nonzero return makes libcurl abort the transfer; abortReason then supplies the message.
// libcurl also calls this about once a second while nothing arrives, so a stalled peer is noticed,
// though not to the millisecond.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  auto now = Clock::now();
  if (t->tlsPending && exceeded(t->tlsStart, t->tlsLimitNs, now)) {
    t->abortReason = "TLS handshake timeout";
    return 1;
  }
  if (t->awaitingHeaders && exceeded(t->requestSent, t->headerLimitNs, now)) {
    t->abortReason = "timeout awaiting response headers";
    return 1;
  }
  return 0;
}

struct CurlDeleter {
  const CurlApi* api;
  void operator()(CURL* c) const { api->easy_cleanup(c); }
};
struct SlistDeleter {
  const CurlApi* api;
  void operator()(curl_slist* l) const { api->slist_free_all(l); }
};
struct FdCloser {
  int fd;
  ~FdCloser() {
    // Setting fd to -1 disarms this once the file has been closed by hand.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// Failures up to the loading of libcurl leave filePath untouched. Once the file is open, an error
// return leaves it in place with whatever was written. The HTTP status is not examined, so the
// body of a 404 is stored like any other.
common::Result<std::int64_t> GetLagerHttpFile(const std::string& url, const std::string& filePath,
                                              const HttpClientConfig& settings, std::uint64_t maxBodyBytes,
                                              std::uint64_t* bodySize) {
  auto fail = [&url](const std::string& detail) {
    return common::Error("Get \"" + redacted(url) + "\": " + detail);
  };
  if (!hasHttpScheme(url)) {
    auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    return fail("unsupported protocol scheme \"" + scheme + "\"");
  }
  Request request;
  if (auto st = setRequest(request, settings.Params); !st.ok()) return fail(st.error().Text());

  auto loaded = LoadCurl();
  if (!loaded.ok()) return fail(loaded.error().Text());
  const CurlApi& api = **loaded;
  std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init(), CurlDeleter{&api});
  if (!curl) return fail("cannot make an HTTP client");

  std::unique_ptr<curl_slist, SlistDeleter> headerList(nullptr, SlistDeleter{&api});
  for (const auto& [name, value] : request.headers) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = api.slist_append(headerList.get(), line.c_str());
    if (grown == nullptr) return fail("out of memory");
    // The grown list contains the old nodes, so the old pointer is released, not freed. When the
    // append fails, headerList still owns the list and frees it.
    headerList.release();
    headerList.reset(grown);
  }

  // O_NOFOLLOW makes the open fail if the last path component is a symbolic link. An existing file
  // is emptied and keeps its mode; 0600 applies to a new one.
  int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return common::Error("create " + filePath + " error");
  FdCloser closer{fd};

  Transfer t;
  t.fd = fd;
  t.cap = maxBodyBytes;
  t.tlsLimitNs = settings.TLSHandshakeTimeout;
  t.headerLimitNs = settings.ResponseHeaderTimeout;
  char errorText[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  api.easy_setopt(c, CURLOPT_URL, url.c_str());
  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  api.easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  api.easy_setopt(c, CURLOPT_PROXY, "");  // no proxy, and none from the environment
  api.easy_setopt(c, CURLOPT_NOPROXY, "*");
  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // hasHttpScheme saw only the first URL; this holds redirect targets to the same two schemes.
  api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  // libcurl then decodes gzip before calling onBody, so the cap and the returned size count
  // decoded bytes. If the caller sets its own Accept-Encoding, the body is stored as received.
  if (!request.HasHeader("Accept-Encoding")) api.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip");
  if (headerList) api.easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

  // Covers the whole transfer, redirects included.
  api.easy_setopt(c, CURLOPT_TIMEOUT_MS, toMillis(settings.Timeout));
  api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, toMillis(settings.TransportTimeout));
  if (long keepAlive = toSeconds(settings.TransportKeepAlive); keepAlive > 0) {
    api.easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    api.easy_setopt(c, CURLOPT_TCP_KEEPIDLE, keepAlive);
    api.easy_setopt(c, CURLOPT_TCP_KEEPINTVL, keepAlive);
  }
  if (long ms = toMillis(settings.ExpectContinueTimeout); ms > 0) {
    api.easy_setopt(c, CURLOPT_EXPECT_100_TIMEOUT_MS, ms);
  }
  if (long s = toSeconds(settings.IdleConnTimeout); s > 0) api.easy_setopt(c, CURLOPT_MAXAGE_CONN, s);
  if (settings.MaxIdleConns > 0) api.easy_setopt(c, CURLOPT_MAXCONNECTS, static_cast<long>(settings.MaxIdleConns));

  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &t);
  api.easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  api.easy_setopt(c, CURLOPT_HEADERDATA, &t);
  api.easy_setopt(c, CURLOPT_PREREQFUNCTION, onRequestReady);
  api.easy_setopt(c, CURLOPT_PREREQDATA, &t);
  api.easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, onTlsStart);
  api.easy_setopt(c, CURLOPT_SSL_CTX_DATA, &t);
  api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  api.easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Without this libcurl never calls onProgress, and the TLS and header limits would have no
  // effect.
  api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  CURLcode res = api.easy_perform(c);
  curl_off_t declared = -1;
  // Must be read before the handle is freed; declared stays negative when the server gave no
  // length.
  api.easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  curl.reset();  // drops the connection
  // Disarms the closer first, so the descriptor is not closed twice; closing by hand makes the
  // result visible.
  closer.fd = -1;
  bool closeFailed = ::close(fd) != 0;

  if (t.tooLarge) {
    // With 120 bytes seen and 5000 declared this reports 5000; with no declared length, 120.
    // bodySize is set in this case only.
    if (bodySize != nullptr) *bodySize = std::max(t.seen, declared > 0 ? static_cast<std::uint64_t>(declared) : 0);
    return common::Error(errBodyTooLarge);
  }
  if (t.writeErrno != 0) return fail("write " + filePath + ": " + std::strerror(t.writeErrno));
  if (!t.abortReason.empty()) return fail(t.abortReason);
  // errorText may be empty even on failure, so the generic text for the code stands in.
  if (res != CURLE_OK) return fail(errorText[0] != '\0' ? errorText : api.easy_strerror(res));
  if (closeFailed) return fail("close " + filePath + ": " + std::strerror(errno));
  return static_cast<std::int64_t>(t.written);
}

}  // namespace httpClient
