#include "library.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace accept {

namespace {

void* handle() {
  static void* h = [] {
    void* opened = dlopen(VOSTREL_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", VOSTREL_LIB_PATH, dlerror());
      std::abort();
    }
    return opened;
  }();
  return h;
}

template <typename Fn>
void resolve(Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(handle(), name));
  if (fn == nullptr) {
    std::fprintf(stderr, "%s lacks %s\n", VOSTREL_LIB_PATH, name);
    std::abort();
  }
}

}  // namespace

const Api& Lib() {
  static const Api api = [] {
    Api a{};
    resolve(a.Load, "Load");
    resolve(a.Unload, "Unload");
    resolve(a.LastErr, "LastErr");
    resolve(a.Ver, "Ver");
    resolve(a.ToString, "ToString");
    resolve(a.ToTextFile, "ToTextFile");
    resolve(a.FreeString, "FreeString");
    resolve(a.LogTest, "LogTest");
    return a;
  }();
  return api;
}

void* LibSymbol(const char* name) { return dlsym(handle(), name); }

std::string ToStdString(const char* path) {
  char* s = Lib().ToString(path);
  if (s == nullptr) return "<null>";
  std::string text = s;
  Lib().FreeString(s);
  return text;
}

std::string LastErrText() {
  const char* s = Lib().LastErr();
  return s == nullptr ? "<null>" : std::string(s);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void LibraryTest::SetUp() {
  Lib();
  std::string pattern = (std::filesystem::temp_directory_path() / "vostrel-accept-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern + "/";
  oldCwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(pattern);
}

void LibraryTest::TearDown() {
  Lib().Unload();
  std::filesystem::current_path(oldCwd_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace accept
