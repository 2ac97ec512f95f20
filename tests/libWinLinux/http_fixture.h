// A loaded library in a fresh working directory, with the loopback test
// server running: the base for the URL and queue tests. Each test gets its
// own working directory (Load reads "baseconfig.json" and
// "httpClientConfig.json" there) and temporary directory, which must be
// empty again when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "httpClient/download.h"
#include "support/test_files.h"
#include "support/test_server.h"
#include "vostrel.h"

namespace libWinLinux_test {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline const std::string kBom = "\xEF\xBB\xBF";

class LoadedLibrary : public testing_http::ServerSuite {
 protected:
  // Settings files written before Load; short header and TLS limits keep the
  // time-out cases quick.
  virtual std::string BaseConfigJson() const { return R"({"maxSizeOfFileText": 1048576})"; }
  virtual std::string HttpConfigJson() const {
    return R"({"responseHeaderTimeout": 500000000, "tlsHandshakeTimeout": 500000000})";
  }

  void SetUp() override {
    char dirTemplate[] = "/tmp/vostrel-lib-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    dir_ = std::string(dirTemplate) + "/";
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    WriteFile(dir_ + "baseconfig.json", BaseConfigJson());
    WriteFile(dir_ + "httpClientConfig.json", HttpConfigJson());
    Load((dir_ + "tmp").c_str());
    loaded_ = true;
  }

  void TearDown() override {
    if (loaded_) Unload();
    if (!dir_.empty()) {
      // Every temporary download file is gone, on every path.
      std::error_code ec;
      EXPECT_TRUE(std::filesystem::is_empty(dir_ + "tmp", ec)) << "files left in " << dir_ << "tmp";
      std::filesystem::current_path(oldCwd_);
      std::filesystem::remove_all(dir_);
    }
  }

  void RequireServer() {
    if (server_ == nullptr) GTEST_SKIP() << "the python3 test server did not start";
  }
  // Opens /hold/<name> requests of the server.
  void Release(const std::string& name) {
    auto r = httpClient::GetLagerHttpFile(server_->Http("/release/" + name), dir_ + "release.out",
                                          httpClient::HttpClientConfig{});
    ASSERT_TRUE(r.ok()) << r.error().Text();
  }

  // Whether a /hold/<name> request reached the server (its task was taken).
  bool HoldArrived(const std::string& name) {
    std::string file = dir_ + "arrived.out";
    auto r = httpClient::GetLagerHttpFile(server_->Http("/arrived/" + name), file, httpClient::HttpClientConfig{});
    EXPECT_TRUE(r.ok()) << r.error().Text();
    return ReadFile(file) == "yes";
  }
  // Polls until it did.
  void AwaitHold(const std::string& name) {
    while (!HoldArrived(name)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::string dir_;  // with "/" at its end
  std::string oldCwd_;
  bool loaded_ = false;
};

}  // namespace libWinLinux_test
