// fundamental: the front end's error value, a message plus the return
// addresses of the frames where it was made. Only its text (the message
// alone) reaches hosts; the frames serve the detailed rendering.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"

namespace errorsXe {

class fundamental {
 public:
  static constexpr int kMaxFrames = 32;

  // Records the message and, when `recordFrames`, up to kMaxFrames return
  // addresses starting with the caller.
  explicit fundamental(std::string msg, bool recordFrames = false);

  // The text: the message alone.
  const std::string& Error() const { return msg_; }
  // The message in double quotes, with quotes, backslashes and control characters escaped.
  std::string Quoted() const;
  // The message, then for each frame: "\n", the function, "\n\t", file:line
  // ("unknown" where a name or file cannot be found).
  std::string Detailed() const;
  const std::vector<void*>& Frames() const { return frames_; }

  // As the code base's one error type: same text.
  common::Error ToError() const { return common::Error(msg_); }
  operator common::Error() const { return ToError(); }

 private:
  std::string msg_;
  std::vector<void*> frames_;
};

// A `fundamental` with the message, as a common::Error (no frames recorded).
inline common::Error New(std::string msg) { return common::Error(std::move(msg)); }

}  // namespace errorsXe
