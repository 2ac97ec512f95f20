// Starts tests/support/test_server.py (loopback HTTP, a second HTTP port,
// HTTPS with a self-signed certificate, and a silent TCP port) for the
// duration of a test suite. The server exits when its stdin closes.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern char** environ;

namespace testing_http {

class TestServer {
 public:
  // False when python3 or openssl is missing or the server did not come up.
  bool Start() {
    char dirTemplate[] = "/tmp/vostrel-http-cert-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) return false;
    certDir_ = dirTemplate;
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string script = std::string(VOSTREL_SOURCE_DIR) + "/tests/support/test_server.py";
    const char* argv[] = {"/usr/bin/python3", script.c_str(), certDir_.c_str(), nullptr};
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toServer_ = in[1];
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return false;
    }
    FILE* f = fdopen(out[0], "r");
    if (f == nullptr) return false;
    int ok = fscanf(f, "ports %d %d %d %d", &http_, &http2_, &https_, &silent_);
    fclose(f);
    return ok == 4;
  }

  ~TestServer() {
    if (toServer_ >= 0) close(toServer_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!certDir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(certDir_, ec);
    }
  }

  std::string Http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(http_) + path; }
  std::string Https(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(https_) + path; }
  int http2Port() const { return http2_; }
  int silentPort() const { return silent_; }

 private:
  std::string certDir_;
  pid_t pid_ = -1;
  int toServer_ = -1;
  int http_ = 0, http2_ = 0, https_ = 0, silent_ = 0;
};

// The base of a test suite that shares one server: started before the
// suite's first test, stopped after its last. `server_` is null when the
// server could not start (tests then skip).
class ServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    if (!server_->Start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  static inline TestServer* server_ = nullptr;
};

}  // namespace testing_http
