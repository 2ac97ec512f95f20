// PipeCmdWithTimeout: runs a program (no shell; arguments passed as they are)
// with an empty standard input, collects its standard output and error and
// ends its whole process group once it runs past a time limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pipeCmd {

// Each output keeps at most this many bytes; the rest is read and dropped so
// the program never blocks on a full pipe.
inline constexpr std::size_t kMaxCapturedOutput = 1u << 20;
// Between the interrupt and the kill after the time limit.
inline constexpr int kKillGraceMs = 50;

struct PipeResult {
  std::string out;   // standard output, white space trimmed at both ends
  std::string err;   // standard error, the same
  bool timedOut = false;
  // The status the program exited with; -1 when it could not be started,
  // ran past the limit or was ended by a signal.
  int exitStatus = -1;
};

// `name` without a slash is looked up on PATH. A program that cannot be
// started gives two empty texts, false and no exit status.
PipeResult PipeCmdWithTimeout(std::int32_t timeoutMs, const std::string& name, const std::vector<std::string>& args);

}  // namespace pipeCmd
