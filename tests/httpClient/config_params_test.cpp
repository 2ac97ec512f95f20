// Download settings, request parameters and temporary-file extensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "httpClient/file_ext.h"
#include "httpClient/http_client_config.h"
#include "httpClient/http_params.h"

namespace httpClient {
namespace {

HttpClientConfig fromText(const std::string& text) { return LoadConfigFromText(&text); }

TEST(HttpClientConfig, DefaultsAndKeysInAnyCase) {
  HttpClientConfig d = LoadConfigFromText(nullptr);
  EXPECT_EQ(d.Timeout, 0);
  EXPECT_EQ(d.TransportTimeout, 24 * kSecond);
  EXPECT_EQ(d.TLSHandshakeTimeout, 10 * kSecond);
  EXPECT_EQ(d.ExpectContinueTimeout, 2 * kSecond);
  EXPECT_EQ(d.MaxIdleConns, 100);

  auto c = fromText(R"({"TIMEOUT": 5, "tlshandshaketimeout": 7000000000, "expectContinueTimeoutint": 3,
                        "expectContinueTimeout": 99, "maxIdleConns": 4, "params": "{}", "other": [1]})");
  EXPECT_EQ(c.Timeout, 5);
  EXPECT_EQ(c.TLSHandshakeTimeout, 7 * kSecond);
  EXPECT_EQ(c.ExpectContinueTimeout, 3);  // only the odd key with "int" names the field
  EXPECT_EQ(c.MaxIdleConns, 4);
  EXPECT_EQ(c.Params, "{}");
}

TEST(HttpClientConfig, TransportTimeoutRepairOnlyAfterASuccessfulRead) {
  struct Case {
    const char* json;
    std::int64_t transport;
    std::int64_t keepAlive;
  } cases[] = {
      {R"({"transportTimeout": 0})", 16 * kSecond, 24 * kSecond},
      {R"({"transportTimeout": -5, "transportKeepAlive": -1})", 16 * kSecond, -1},
      {R"({"transportTimeout": 0, "maxIdleConns": "x"})", 0, 24 * kSecond},     // wrong type: no repair
      {R"({"transportTimeout": 0, "timeout": 1.5})", 0, 24 * kSecond},          // a fraction is wrong-typed
      {R"({"transportTimeout": 0, "maxIdleConns": 3000000000})", 0, 24 * kSecond},  // out of int32 range
      {R"({"transportTimeout": 5, "transportKeepAlive": null})", 5, 24 * kSecond},  // null changes nothing
      {R"({"transportTimeout": 0,)", 24 * kSecond, 24 * kSecond},               // malformed: defaults
      {"null", 24 * kSecond, 24 * kSecond},
      {"[1,2]", 24 * kSecond, 24 * kSecond},
      {"\xEF\xBB\xBF{\"transportTimeout\": 7}", 7, 24 * kSecond},               // byte-order mark skipped
      {R"({"transportTimeout": 7} {"transportTimeout": 9} trailing)", 7, 24 * kSecond},  // first value only
  };
  for (const auto& c : cases) {
    auto cfg = fromText(c.json);
    EXPECT_EQ(cfg.TransportTimeout, c.transport) << c.json;
    EXPECT_EQ(cfg.TransportKeepAlive, c.keepAlive) << c.json;
  }
}

TEST(HttpParams, HeadersAndCookiesFromJson) {
  auto p = getHttpParams(R"({"Headers": [{"X-One": "a", "x-num": 3, "X-Bool": true, "X-Null": null},
                                         "not an object", {"X-One": "b"}],
                              "COOKIES": [{"Name": "a", "VALUE": "1", "path": "/", "expires": 1000},
                                          {"name": "b", "value": 2}, 7],
                              "other": 1})");
  ASSERT_EQ(p.headers.size(), 2u);
  EXPECT_EQ(p.headers["X-One"], "b");  // a later value replaces an earlier one
  EXPECT_EQ(p.headers["x-num"], "3.000000");
  EXPECT_EQ(p.cookies[0].name, "a");
  EXPECT_EQ(p.cookies[0].value, "1");
  EXPECT_EQ(p.cookies[0].path, "/");
  EXPECT_EQ(p.cookies[0].expires, 1000);
  EXPECT_EQ(p.cookies[1].name, "b");
  EXPECT_EQ(p.cookies[1].value, "");  // a number where a string belongs counts as empty
  EXPECT_TRUE(p.cookies[2].name.empty());

  for (const char* ignored : {"not json", "[1]", R"({"headers": "X-A: 1", "cookies": {"name": "a"}})"}) {
    auto q = getHttpParams(ignored);
    EXPECT_TRUE(q.headers.empty()) << ignored;
    EXPECT_TRUE(q.cookies[0].name.empty()) << ignored;
  }
}

TEST(HttpParams, CookieSlotsAndArrayElementsAreBounded) {
  std::string json = R"({"cookies": [)";
  for (int i = 0; i < 200; ++i) json += (i ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + R"(","value":"v"})";
  json += "]}";
  auto p = getHttpParams(json);
  EXPECT_EQ(p.cookies[127].name, "c127");
  Request r;
  ASSERT_TRUE(setRequest(r, json).ok());
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0].second.find("c128="), std::string::npos);
}

TEST(SetRequest, CanonicalNamesOneCookieLineAndCleaning) {
  Request r;
  ASSERT_TRUE(setRequest(r, R"({"headers": [{"x-my-header": "v", "X-MY-HEADER": "w", "accept-encoding": "identity"}],
                                "cookies": [{"name": "a", "value": "1"}, {"name": "b", "value": "2"},
                                            {"name": "s p;", "value": "x y\";"}, {"name": "", "value": "skip"}]})")
                  .ok());
  std::vector<std::pair<std::string, std::string>> want = {
      {"X-My-Header", "w"}, {"Accept-Encoding", "identity"}, {"X-My-Header", "v"}, {"Cookie", "a=1; b=2; sp=\"x y\""}};
  std::sort(want.begin(), want.end());
  auto got = r.headers;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  EXPECT_TRUE(r.HasHeader("Accept-Encoding"));

  Request none;
  ASSERT_TRUE(setRequest(none, "").ok());
  EXPECT_TRUE(none.headers.empty());  // no cookies: no "Cookie" header
}

TEST(SetRequest, RefusesHeadersThatWouldSplitTheRequest) {
  const char* bad[] = {
      R"({"headers": [{"X-A": "1\r\nX-Injected: 2"}]})",
      R"({"headers": [{"X-A": "1\nb"}]})",
      R"({"headers": [{"X-A": "1\u0000b"}]})",
      R"({"headers": [{"X A": "1"}]})",
      R"({"headers": [{"X-A:": "1"}]})",
      R"({"headers": [{"": "1"}]})",
      R"({"headers": [{"X\r\nB": "1"}]})",
  };
  for (const char* json : bad) {
    Request r;
    EXPECT_FALSE(setRequest(r, json).ok()) << json;
  }
}

// The host may have set any locale: numbers still print with a point, names
// and keys still compare in ASCII (a Turkish 8-bit locale maps 'I' to a
// dotless i, a Latin-1 locale counts 0xE4 as a letter).
class HostLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << "no locale " << GetParam() << " here";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(HostLocale, ParametersAndSettingsDoNotDependOnIt) {
  Request r;
  ASSERT_TRUE(setRequest(r, R"({"HEADERS": [{"X-NUM": 2.5, "ID": 1}], "COOKIES": [{"NAME": "a", "VALUE": "1"}]})").ok());
  std::vector<std::pair<std::string, std::string>> want = {{"Id", "1.000000"}, {"X-Num", "2.500000"}, {"Cookie", "a=1"}};
  EXPECT_EQ(r.headers, want);

  Request latin;
  EXPECT_FALSE(setRequest(latin, R"({"headers": [{"X-ê": "1"}]})").ok());  // not a token in any locale

  EXPECT_EQ(fromText(R"({"TIMEOUT": 5, "MAXIDLECONNS": 4})").Timeout, 5);
}

INSTANTIATE_TEST_SUITE_P(Locales, HostLocale,
                         ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"));

TEST(FileExt, FromUrl) {
  struct Case {
    const char* url;
    const char* ext;
  } cases[] = {
      {"http://h/dir/report.PDF?x=1.doc", ".PDF"},
      {"http://www.example.com", ".com"},
      {"http://h/dir/", ".html"},
      {"http://h/dir.d/file", ".html"},
      {"http://h/a.docx#page.2", ".docx"},
      {"http://h/a.txt?q#f", ".txt"},
      {"?x.pdf", ".pdf"},  // a URL that starts with "?" is not cut
      {"", ".html"},
  };
  for (const auto& c : cases) EXPECT_EQ(getFileExt(c.url), c.ext) << c.url;
}

TEST(FileExt, ExtensionsThatCouldLeaveTheTemporaryDirectoryAreRefused) {
  for (std::string ext : {".pdf", "", "pdf", ".tar.gz", ".123456789012345"}) {
    EXPECT_TRUE(CheckDownloadExtension(ext).ok()) << ext;
  }
  for (std::string ext : std::vector<std::string>{"/../../x", "\\..\\x", ".a/b", "..", ".x..y", ".1234567890123456", std::string(".a\0b", 4)}) {
    EXPECT_FALSE(CheckDownloadExtension(ext).ok()) << ext;
  }
}

}  // namespace
}  // namespace httpClient
