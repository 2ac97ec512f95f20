// The library's debug lines, caught in a file for the tests that read them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Points the debug sink at a fresh file named after `prefix` and this
// process, and returns its path. The sink is read once per process: call it
// before anything logs (a test file's global constant does).
inline std::string CatchDebugLines(const std::string& prefix) {
  std::string path = (std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
  std::remove(path.c_str());
  ::setenv("VOSTREL_DEBUG", path.c_str(), 1);
  return path;
}

// The debug lines written to `path` so far.
inline std::string DebugLinesIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
