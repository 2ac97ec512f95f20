// The library under test, opened once per process with dlopen, and a fixture
// that runs each test in a fresh working directory (Load reads
// "baseconfig.json" from there; LogTest writes there) and unloads after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vostrel.h"
#include "vostrel_library.h"

namespace accept {

// The exports the tests call directly, resolved by the host's loader.
using Api = host::VostrelApi;

// The exports; the test binary aborts with a message when the library or one
// of these names cannot be loaded.
const Api& Lib();
// Any export by name (null when the library has none of that name).
void* LibSymbol(const char* name);

// ToString as a std::string (the result is freed); "<null>" for null.
std::string ToStdString(const char* path);
// LastErr as a std::string; "<null>" for null.
std::string LastErrText();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The fresh working directory, with "/" at its end.
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string oldCwd_;
};

}  // namespace accept
