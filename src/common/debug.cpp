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
  std::lock_guard lock(s.m);
  std::fwrite(line.data(), 1, line.size(), s.out);
  std::fputc('\n', s.out);
  std::fflush(s.out);
}

}  // namespace common
