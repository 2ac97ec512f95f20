// vostrel-host: a small host program of libvostrel.so. Loads the library with
// dlopen, calls Load with a temporary directory, converts each file given and
// calls Unload. Used by scripts/run and scripts/check-leaks.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "host_modes.h"
#include "host_options.h"
#include "vostrel_library.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitUnavailable = 69;

// The temporary directory given to Load: the one asked for, or a fresh one
// that is removed (with whatever the library left in it) at exit.
class TempDir {
 public:
  bool Make(const std::string& asked, std::string& error) {
    if (!asked.empty()) {
      path_ = asked;
      return true;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vostrel-host-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "cannot create a temporary directory under " + pattern;
      return false;
    }
    path_ = pattern;
    owned_ = true;
    return true;
  }
  ~TempDir() {
    std::error_code ec;
    if (owned_) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool owned_ = false;
};

// The code of a "@ErrCode:<digits>" result, or 0 for a text.
int errorCodeOf(std::string_view result) {
  constexpr std::string_view kPrefix = "@ErrCode:";
  if (result.substr(0, kPrefix.size()) != kPrefix || result.size() == kPrefix.size()) return 0;
  int code = 0;
  for (char c : result.substr(kPrefix.size())) {
    if (c < '0' || c > '9' || code > 1000) return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

void reportFailure(const host::VostrelApi& api, const std::string& input, int code) {
  const char* message = api.LastErr();
  std::cerr << "vostrel-host: " << input << ": "
            << (message != nullptr ? message : "conversion failed") << " (code " << code << ")\n";
}

// Converts one input; returns 0 or the failure's exit status.
int convertOne(const host::VostrelApi& api, const host::HostOptions& options, const std::string& input) {
  if (!options.output.empty()) {
    int code = api.ToTextFile(input.c_str(), options.output.c_str());
    if (code != 0) reportFailure(api, input, code);
    return code;
  }
  char* result = api.ToString(input.c_str());
  if (result == nullptr) {
    std::cerr << "vostrel-host: " << input << ": the library returned nothing\n";
    return kExitUnavailable;
  }
  // Written from the library's string itself: a copy of a large text costs
  // as much fresh memory again.
  std::unique_ptr<char, VostrelFreeStringFn> owned(result, api.FreeString);
  const std::string_view text(result);
  if (int code = errorCodeOf(text); code != 0) {
    owned.reset();
    reportFailure(api, input, code);
    return code;
  }
  if (options.inputs.size() > 1) std::cout << "==> " << input << " <==\n";
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (options.inputs.size() > 1) std::cout << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string error;
  if (!host::ParseHostArgs(argc, argv, options, error)) {
    std::cerr << "vostrel-host: " << error << "\n" << host::HostUsage();
    return kExitUsage;
  }
  if (options.help) {
    std::cout << host::HostUsage();
    return 0;
  }

  host::VostrelLibrary library;
  if (!library.Open(host::FindLibrary(options.lib), error)) {
    std::cerr << "vostrel-host: " << error << "\n";
    return kExitUnavailable;
  }
  const host::VostrelApi& api = library.api();
  TempDir tmp;
  if (!tmp.Make(options.tmp, error)) {
    std::cerr << "vostrel-host: " << error << "\n";
    return kExitUnavailable;
  }

  api.Load(tmp.path().c_str());
  int status = 0;
  if (!options.url.empty()) {
    status = host::RunUrl(library, options);
  } else if (!options.batchDir.empty()) {
    status = host::RunBatch(library, options);
  } else {
    for (const std::string& input : options.inputs) {
      int code = convertOne(api, options, input);
      if (status == 0) status = code;
    }
  }
  api.Unload();
  std::cout.flush();
  return status;
}
