/*
 * Writes debug lines to one process-wide sink and measures how long each conversion stage takes on
 * a thread. The sink is chosen from the environment on first use and kept from then on. A clock
 * registers itself in a thread-local pointer, and stage timers find it there and switch its
 * running stage on entry and exit, so timers must nest and end before their clock does.
 */
#include "common/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace common {

namespace {
struct Sink {
  FILE* out = nullptr;
  std::mutex m;
  Sink() {
    const char* v = std::getenv("VOSTREL_DEBUG");
    if (v == nullptr || *v == '\0') return;
    // Only a value with a slash is taken as a path; others, or a file that cannot be opened, fall
    // through to stderr.
    if (std::strchr(v, '/') != nullptr) out = std::fopen(v, "a");
    if (out == nullptr) out = stderr;
  }
};
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

bool DebugEnabled() { return sink().out != nullptr; }

void DebugLog(std::string_view line) {
  Sink& s = sink();
  if (s.out == nullptr) return;
  // Held over all three calls so that lines from different threads do not mix.
  std::lock_guard lock(s.m);
  std::fwrite(line.data(), 1, line.size(), s.out);
  std::fputc('\n', s.out);
  std::fflush(s.out);
}

}  // namespace common

namespace common {

namespace {
thread_local DebugStageClock* currentClock = nullptr;

// Indexed by DebugStage, so the order must follow the enum; a name left out would leave a null
// pointer for `Line` to print.
constexpr std::array<const char*, static_cast<int>(DebugStage::count)> kStageNames{
    "open",  "decode", "parse",         "interpret",    "rulings",       "words",
    "drawing", "rows-and-gutters", "paragraphs", "tables", "settled-by-drawing", "reading-order", "output"};
}  // namespace

DebugStageClock::DebugStageClock() : since_(clock::now()), outer_(currentClock) { currentClock = this; }

DebugStageClock::~DebugStageClock() { currentClock = outer_; }

void DebugStageClock::switchTo(DebugStage next) {
  const clock::time_point now = clock::now();
  // `count` means no stage is running, so the time since the last switch is credited to none.
  if (running_ != DebugStage::count) {
    nanos_[static_cast<int>(running_)] +=
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - since_).count());
  }
  since_ = now;
  running_ = next;
}

std::string DebugStageClock::Line(std::string_view prefix) const {
  std::string line(prefix);
  char buf[64];
  for (std::size_t i = 0; i < nanos_.size(); ++i) {
    std::snprintf(buf, sizeof buf, " %s %.3f ms", kStageNames[i], static_cast<double>(nanos_[i]) / 1e6);
    line += buf;
  }
  return line;
}

DebugStageTimer::DebugStageTimer(DebugStage stage) : clock_(currentClock) {
  if (clock_ == nullptr) return;
  outer_ = clock_->running_;
  clock_->switchTo(stage);
}

DebugStageTimer::~DebugStageTimer() {
  if (clock_ != nullptr) clock_->switchTo(outer_);
}

}  // namespace common
