// The one place where paths meet the platform's separator rules.
// On Linux a path keeps its own separators: "/" is never rewritten and "\\"
// is an ordinary file-name character. A Windows build would restore the
// backslash rules here (every "/" turned into "\\" for paths from the host,
// and "\\" into "/" before creating a directory).
#pragma once

#include <string>

namespace util {

// A path received from the host, in the form messages and task records show.
inline std::string NormalizePath(std::string path) { return path; }

// A path about to be handed to the file system's directory calls.
inline std::string NativeDirPath(std::string path) { return path; }

// The temporary-directory argument of Load: a separator is appended unless
// it already ends in "/" or "\\".
inline std::string TempDirArgument(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return NormalizePath(std::move(dir));
}

}  // namespace util
