// Downloads against the loopback test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/temp_file.h"
#include "httpClient/download.h"
#include "support/test_server.h"

namespace httpClient {
namespace {

class Download : public testing_http::ServerSuite {
 protected:
  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << "the python3 test server did not start";
    char dirTemplate[] = "/tmp/vostrel-dl-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    dir_ = dirTemplate;
    file_ = dir_ + "/body.bin";
    settings_.ResponseHeaderTimeout = 600'000'000;  // 0.6 s, so the slow cases stay short
    settings_.TLSHandshakeTimeout = 600'000'000;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  common::Result<std::int64_t> Get(const std::string& url, const std::string& params = "",
                                   std::uint64_t cap = std::numeric_limits<std::uint64_t>::max()) {
    HttpClientConfig s = settings_;
    s.Params = params;
    return GetLagerHttpFile(url, file_, s, cap);
  }
  std::string Body() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  HttpClientConfig settings_;
  std::string dir_;
  std::string file_;
};

TEST_F(Download, BodiesWhateverTheStatus) {
  auto ok = Get(server_->Http("/ok"));
  ASSERT_TRUE(ok.ok()) << ok.error().Text();
  EXPECT_EQ(Body(), "hello from the test server\n");
  EXPECT_EQ(*ok, static_cast<std::int64_t>(Body().size()));

  auto empty = Get(server_->Http("/empty"));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, 0);

  auto missing = Get(server_->Http("/404"));
  ASSERT_TRUE(missing.ok());
  EXPECT_NE(Body().find("Not found here"), std::string::npos);
}

TEST_F(Download, RedirectsUpToTen) {
  auto ten = Get(server_->Http("/redirect/10"));
  ASSERT_TRUE(ten.ok()) << ten.error().Text();
  EXPECT_EQ(Body(), "arrived\n");
  auto eleven = Get(server_->Http("/redirect/11"));
  ASSERT_FALSE(eleven.ok());
  EXPECT_NE(eleven.error().Text().find("redirect"), std::string::npos) << eleven.error().Text();
}

TEST_F(Download, HeadersAndCookiesGoOutAndCookiesStayOnTheirHost) {
  std::string params = R"({"headers": [{"x-test-value": 3, "X-Name": "v"}],
                           "cookies": [{"name": "a", "value": "1"}, {"name": "b", "value": "2"}]})";
  ASSERT_TRUE(Get(server_->Http("/echo"), params).ok());
  std::string echoed = Body();
  EXPECT_NE(echoed.find("X-Test-Value: 3.000000\n"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("X-Name: v\n"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("Cookie: a=1; b=2\n"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("User-Agent: vostrel"), std::string::npos) << echoed;

  ASSERT_TRUE(Get(server_->Http("/echo")).ok());
  EXPECT_EQ(Body().find("Cookie"), std::string::npos);

  // A redirect to another port is another origin: the cookie is not forwarded.
  ASSERT_TRUE(Get(server_->Http("/to-other-port"), params).ok());
  echoed = Body();
  EXPECT_NE(echoed.find("Host: 127.0.0.1:" + std::to_string(server_->http2Port())), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("Cookie"), std::string::npos) << echoed;
}

TEST_F(Download, BadHeaderSendsNothing) {
  auto r = Get(server_->Http("/echo"), R"({"headers": [{"X-A": "1\r\nX-Injected: 2"}]})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(Body(), "");
}

TEST_F(Download, GzipDecodedUnlessTheCallerAskedForAnEncoding) {
  ASSERT_TRUE(Get(server_->Http("/gzip")).ok());
  EXPECT_EQ(Body().substr(0, 21), "compressed text body\n");
  ASSERT_TRUE(Get(server_->Http("/gzip"), R"({"headers": [{"accept-encoding": "gzip"}]})").ok());
  std::string raw = Body();
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1f);  // stored as it came
  EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8b);
}

TEST_F(Download, TimeOuts) {
  auto headers = Get(server_->Http("/delay-headers?ms=4000"));
  ASSERT_FALSE(headers.ok());
  EXPECT_NE(headers.error().Text().find("timeout awaiting response headers"), std::string::npos)
      << headers.error().Text();

  auto tls = Get("https://127.0.0.1:" + std::to_string(server_->silentPort()) + "/");
  ASSERT_FALSE(tls.ok());
  EXPECT_NE(tls.error().Text().find("TLS handshake timeout"), std::string::npos) << tls.error().Text();

  // A slow body is fine without an overall limit; one millisecond is not enough.
  ASSERT_TRUE(Get(server_->Http("/slow-body")).ok());
  EXPECT_EQ(Body(), "part one\npart two\npart three\n");
  settings_.Timeout = 1'000'000;
  EXPECT_FALSE(Get(server_->Http("/slow-body")).ok());
}

TEST_F(Download, OnlyHttpAndHttpsAndOnlyTrustedCertificates) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/ok", "gopher://h/"}) {
    auto r = Get(url);
    ASSERT_FALSE(r.ok()) << url;
    EXPECT_NE(r.error().Text().find("unsupported protocol scheme"), std::string::npos) << r.error().Text();
  }
  auto withPassword = Get("ftp://user:secret@127.0.0.1/x");
  ASSERT_FALSE(withPassword.ok());
  EXPECT_EQ(withPassword.error().Text(), "Get \"ftp://user:***@127.0.0.1/x\": unsupported protocol scheme \"ftp\"");

  auto toFile = Get(server_->Http("/to-file"));
  EXPECT_FALSE(toFile.ok());
  EXPECT_EQ(Body(), "");

  auto selfSigned = Get(server_->Https("/ok"));
  ASSERT_FALSE(selfSigned.ok());
  EXPECT_EQ(Body(), "");
}

TEST_F(Download, BodyCapStopsTheTransferEarly) {
  constexpr std::uint64_t kCap = 1 << 20;
  auto r = Get(server_->Http("/big"), "", kCap);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errBodyTooLarge));
  EXPECT_LE(std::filesystem::file_size(file_), kCap);
  ASSERT_TRUE(Get(server_->Http("/ok"), "", 27).ok());  // exactly the cap is fine
  EXPECT_FALSE(Get(server_->Http("/ok"), "", 26).ok());
}

TEST_F(Download, UnwritableFileIsACreateError) {
  auto r = GetLagerHttpFile(server_->Http("/ok"), dir_ + "/missing/f", settings_);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "create " + dir_ + "/missing/f error");
}

}  // namespace
}  // namespace httpClient
