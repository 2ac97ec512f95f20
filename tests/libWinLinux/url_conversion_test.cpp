// HttpToString / HttpToTextFile against the loopback test server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fileText/result_messages.h"
#include "http_fixture.h"

namespace libWinLinux_test {
namespace {

// HttpToString as a std::string (freed); "<null>" for null.
std::string Fetch(const std::string& url, const char* ext, int timeoutMs = 0, const char* params = nullptr) {
  char* s = HttpToString(url.c_str(), ext, timeoutMs, params);
  if (s == nullptr) return "<null>";
  // The bytes are copied out before FreeString releases them, so the returned string does not
  // depend on the library's memory.
  std::string out = s;
  FreeString(s);
  return out;
}

std::string LastError() {
  const char* e = LastErr();
  return e == nullptr ? "<null>" : e;
}

class UrlConversion : public LoadedLibrary {};

// With an empty extension the type comes from the URL's path, so "/ok.txt?x=1.pdf" converts as
// text. The "/big" row expects a size of 1 << 40 bytes to be refused against the 1048576 set in
// BaseConfigJson.
TEST_F(UrlConversion, Results) {
  RequireServer();
  struct Case {
    std::string path;
    const char* ext;
    std::string want;     // the result string
    std::string lastErr;  // expected LastErr, or "" when not checked
  } cases[] = {
      {"/ok", ".txt", "hello from the test server\n", ""},
      {"/ok.txt?x=1.pdf", "", "hello from the test server\n", ""},
      {"/ok.txt#page.pdf", "", "hello from the test server\n", ""},  // the fragment is no part of the extension
      {"/404", ".txt", "<html><head><title>Missing</title></head><body><p>Not found here</p></body></html>", ""},
      {"/ok.xyz", "", "@ErrCode:5", std::string(fileText::kMsgUnsupported)},
      {"/ok", "txt", "@ErrCode:5", std::string(fileText::kMsgUnsupported)},  // no dot: glued to the stamp
      {"/empty", ".txt", "@ErrCode:8", "http file is null"},
      {"/delay-headers?ms=3000", ".txt", "@ErrCode:7", ""},
      {"/redirect/11", ".txt", "@ErrCode:7", ""},
      {"/to-file", ".txt", "@ErrCode:7", ""},
      {"/ok", "/../../escape", "@ErrCode:7", "invalid file extension \"/../../escape\""},
      {"/ok", "\\..\\x", "@ErrCode:7", ""},
      {"/ok", ".a..b", "@ErrCode:7", ""},
      {"/ok", ".abcdefghijklmnop", "@ErrCode:7", ""},  // 17 bytes
      {"/big", ".txt", "@ErrCode:4", fileText::TooLargeMessage(std::int64_t{1} << 40, 1048576)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fetch(server_->Http(c.path), c.ext), c.want) << c.path << " " << c.ext;
    // The message is read straight after its own Fetch, since a later failing row would replace
    // it.
    if (!c.lastErr.empty()) {
      EXPECT_EQ(LastError(), c.lastErr) << c.path;
    }
  }
}

// The Results row for this same page passes ".txt" and gets the raw markup back; with no extension
// in the argument or the path, the page is converted as HTML.
TEST_F(UrlConversion, HtmlErrorPageConverts) {
  RequireServer();
  // The page declares no charset: it is sniffed; its head gives no text.
  EXPECT_EQ(Fetch(server_->Http("/404"), ""), "Not found here");
}

TEST_F(UrlConversion, OnlyHttpAndTrustedHttps) {
  RequireServer();
  EXPECT_EQ(Fetch("file:///etc/hostname", ".txt"), "@ErrCode:7");
  EXPECT_EQ(LastError(), "Get \"file:///etc/hostname\": unsupported protocol scheme \"file\"");
  EXPECT_EQ(Fetch(server_->Https("/ok"), ".txt"), "@ErrCode:7");  // self-signed certificate
  // A limit of 1 ms fails this slow body, while -1 does not count as already expired: all three
  // parts arrive.
  EXPECT_EQ(Fetch(server_->Http("/slow-body"), ".txt", 1), "@ErrCode:7");
  EXPECT_EQ(Fetch(server_->Http("/slow-body"), ".txt", -1), "part one\npart two\npart three\n");
}

TEST_F(UrlConversion, ParametersReachTheServer) {
  RequireServer();
  // The JSON number 3 arrives as "3.000000" under the name "X-Value", and the two cookies share
  // one header in their listed order.
  std::string text = Fetch(server_->Http("/echo"), ".txt", 0,
                           R"({"headers": [{"x-value": 3}], "cookies": [{"name": "a", "value": "1"},
                                                                        {"name": "b", "value": "2"}]})");
  EXPECT_NE(text.find("X-Value: 3.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cookie: a=1; b=2\n"), std::string::npos) << text;
  // In the raw literal \r\n stays a JSON escape, which stands for a real line break in the value.
  // Sent as it is, it would end the header line and begin a second header, X-B; the call must fail
  // with code 7 instead.
  EXPECT_EQ(Fetch(server_->Http("/echo"), ".txt", 0, R"({"headers": [{"X-A": "1\r\nX-B: 2"}]})"), "@ErrCode:7");
  // Parameters that are not JSON change nothing.
  EXPECT_NE(Fetch(server_->Http("/echo"), ".txt", 0, "{not json").find("Host: "), std::string::npos);
}

TEST_F(UrlConversion, TextFile) {
  RequireServer();
  std::string out = dir_ + "out.txt";
  EXPECT_EQ(HttpToTextFile(server_->Http("/ok").c_str(), ".txt", out.c_str(), 0, nullptr), 0);
  EXPECT_EQ(ReadFile(out), kBom + "hello from the test server\n");
  // The return value is the number that HttpToString puts after "@ErrCode:", so an empty body is 8
  // in both. It must not leave an output file behind.
  EXPECT_EQ(HttpToTextFile(server_->Http("/empty").c_str(), ".txt", (dir_ + "e.txt").c_str(), 0, nullptr), 8);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "e.txt"));
  EXPECT_EQ(HttpToTextFile(server_->Http("/ok").c_str(), ".txt", (dir_ + "no/such/dir.txt").c_str(), 0, nullptr), 3);
}

TEST_F(UrlConversion, ConcurrentDownloadsUseTheirOwnTemporaryFiles) {
  RequireServer();
  // Sized before the threads start: the vector never reallocates, and each thread writes only its
  // own element.
  std::vector<std::string> results(16);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] { results[i] = Fetch(server_->Http("/echo/" + std::to_string(i)), ".txt"); });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_NE(results[i].find("Host: 127.0.0.1"), std::string::npos) << i << ": " << results[i];
  }
}

}  // namespace
}  // namespace libWinLinux_test
