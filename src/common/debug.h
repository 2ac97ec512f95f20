// Debug sink: off unless the environment variable VOSTREL_DEBUG is set, when
// lines go to stderr (or to the file VOSTREL_DEBUG names, if it is a path).
// The library never writes to the host's streams otherwise.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

bool DebugEnabled();
void DebugLog(std::string_view line);

// The stages of a page-layout conversion that DebugStageTimer scopes time.
enum class DebugStage {
  open,          // the file's structure, read before the first page
  decode,        // content streams decoded
  parse,         // content streams parsed into operations
  interpret,     // operations run into marks and paths (fonts included)
  rulings,       // paths turned into rulings and grids
  words,         // marks grouped into words and word bags
  drawing,       // how the page drew its words, and its lead-ins
  rowsAndGutters,  // the page's rows, its column gutters, the drawing's rows and walls
  paragraphs,    // bags arranged into lines and paragraphs
  tables,        // paragraphs gathered into tables and blocks read row by row
  settledByDrawing,  // paragraphs cut or set apart where the drawing decides
  readingOrder,  // paragraphs put in reading order
  output,        // the text written
  count,
};

// Wall time per stage of one conversion on this thread. Made only when
// DebugEnabled() (checked once by the owner): while it lives, the thread's
// DebugStageTimer scopes add to it; otherwise they cost a thread-local load.
class DebugStageClock {
 public:
  DebugStageClock();
  ~DebugStageClock();
  DebugStageClock(const DebugStageClock&) = delete;
  DebugStageClock& operator=(const DebugStageClock&) = delete;

  // "name 1.234 ms" for each stage, after `prefix`.
  std::string Line(std::string_view prefix) const;

 private:
  friend class DebugStageTimer;
  using clock = std::chrono::steady_clock;
  // Adds the time since the last switch to the running stage and runs `next`.
  void switchTo(DebugStage next);

  std::array<std::uint64_t, static_cast<int>(DebugStage::count)> nanos_{};
  DebugStage running_ = DebugStage::count;  // none
  clock::time_point since_;
  DebugStageClock* outer_;
};

// Times its scope as `stage` on the thread's DebugStageClock, if there is one;
// a scope inside another pauses the outer one, so each moment counts once.
class DebugStageTimer {
 public:
  explicit DebugStageTimer(DebugStage stage);
  ~DebugStageTimer();
  DebugStageTimer(const DebugStageTimer&) = delete;
  DebugStageTimer& operator=(const DebugStageTimer&) = delete;

 private:
  DebugStageClock* clock_;
  DebugStage outer_ = DebugStage::count;
};

}  // namespace common
