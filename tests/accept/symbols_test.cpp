// The library's dynamic symbol table holds the C interface and nothing else
// (no C++ runtime, no internal names that could clash with a host's).
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "library.h"

namespace accept {
namespace {

// Runs `command` and collects its standard output; false when it fails.
bool commandOutput(const std::string& command, std::string& output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe) == 0;
}

const std::set<std::string> kInterface = {
    "Load",        "Unload",        "LastErr",    "Ver",          "ToString",  "ToTextFile",
    "HttpToString", "HttpToTextFile", "FreeString", "AddTask",      "AddHttpTask", "AsyncMaxProcs",
    "AsyncStart",  "AsyncStop",     "AsyncState", "AsyncWait",    "LogTest"};

TEST(Symbols, DynamicSymbolTableHoldsOnlyTheInterface) {
  if (std::system("command -v nm >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not installed";
  std::string command = std::string("nm -D --defined-only '") + VOSTREL_LIB_PATH + "'";
  std::string output;
  ASSERT_TRUE(commandOutput(command, output)) << output;

  std::set<std::string> defined;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    defined.insert(name.substr(0, name.find('@')));  // drop any version suffix
  }
  for (const std::string& name : defined) EXPECT_TRUE(kInterface.count(name)) << "exported: " << name;
  for (const std::string& name : kInterface) EXPECT_TRUE(defined.count(name)) << "missing: " << name;
}

// The HTTP stack is opened at the first URL conversion, gumbo at the first
// HTML parsed, expat and minizip at the first package, so a process that
// needs none of them loads none.
TEST(Symbols, LibrariesOfSomeFormatsAreNotNeededAtLoad) {
  if (std::system("command -v readelf >/dev/null 2>&1") != 0) GTEST_SKIP() << "readelf is not installed";
  std::string command = std::string("readelf -d '") + VOSTREL_LIB_PATH + "'";
  std::string output;
  ASSERT_TRUE(commandOutput(command, output)) << output;
  EXPECT_NE(output.find("(NEEDED)"), std::string::npos) << output;
  EXPECT_EQ(output.find("libcurl"), std::string::npos) << output;
  for (const char* lib : {"libgumbo", "libexpat", "libminizip"}) EXPECT_EQ(output.find(lib), std::string::npos) << lib;
}

}  // namespace
}  // namespace accept
