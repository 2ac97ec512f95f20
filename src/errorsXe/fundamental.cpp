/*
 * Captures raw return addresses when an error is made and leaves the costlier lookup of their
 * names to the detailed rendering, so an error without frames renders as its message alone.
 */
#include "errorsXe/fundamental.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace errorsXe {

fundamental::fundamental(std::string msg, bool recordFrames) : msg_(std::move(msg)) {
  if (!recordFrames) return;
  // One slot more than the limit, since the constructor's own frame is dropped below.
  void* buf[kMaxFrames + 1];
  int n = backtrace(buf, kMaxFrames + 1);
  // Skip this constructor's own frame.
  for (int i = 1; i < n; ++i) frames_.push_back(buf[i]);
}

std::string fundamental::Quoted() const {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative, taken for control characters and
  // escaped.
  for (unsigned char c : msg_) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string fundamental::Detailed() const {
  std::string out = msg_;
  if (frames_.empty()) return out;
  char** names = backtrace_symbols(frames_.data(), static_cast<int>(frames_.size()));
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    out += '\n';
    out += (names != nullptr && names[i] != nullptr) ? names[i] : "unknown";
    // Source positions need debug information we do not read.
    out += "\n\tunknown:0";
  }
  // The names share one allocation with the array, so this single call frees them all; null is
  // allowed.
  std::free(names);
  return out;
}

}  // namespace errorsXe
