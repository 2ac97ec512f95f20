/*
 * Gives the acceptance tests one shared library handle, helpers that turn its C results into
 * std::string, and the fixture that isolates each test. Lib and LibSymbol both go through
 * library(), so whichever is called first opens the library and later calls reuse it.
 */
#include "library.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace accept {

namespace {

// Opened once per process through the host's own loader.
const host::VostrelLibrary& library() {
  // A function-local static is initialised once even when several threads make the first call
  // together.
  static const host::VostrelLibrary* opened = [] {
    auto* lib = new host::VostrelLibrary();  // kept for the whole run
    std::string error;
    if (!lib->Open(VOSTREL_LIB_PATH, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return lib;
  }();
  return *opened;
}

}  // namespace

const Api& Lib() { return library().api(); }

void* LibSymbol(const char* name) { return library().Symbol(name); }

std::string ToStdString(const char* path) {
  char* s = Lib().ToString(path);
  if (s == nullptr) return "<null>";
  // The text is copied before FreeString, because s may not be read after that call.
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
  // mkdtemp overwrites the X characters in place, so afterwards pattern holds the real directory
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vostrel-accept-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern + "/";
  oldCwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(pattern);
}

void LibraryTest::TearDown() {
  Lib().Unload();
  // The process steps out of the test directory before that directory is deleted.
  std::filesystem::current_path(oldCwd_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace accept
